// A small fixed pool of threads that runs numbered tasks, and the thread count of a run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace common {

// The threads a run uses unless told otherwise: OMP_NUM_THREADS when it holds a positive
// integer (the convention of this field's tools), else the CPUs this process may run on (its
// affinity mask), at least 1.
int default_thread_count();

// Runs task(i, worker) for every i in [0, count) on its threads and the calling thread. Which
// thread takes which task varies from run to run, so tasks write only to places of their own
// (indexed by i), or to per-worker scratch (indexed by worker, 0 <= worker < size()).
class ThreadPool {
 public:
  // threads - 1 workers beside the caller (at least 1 thread in all); fewer when the system
  // cannot start that many.
  explicit ThreadPool(int threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int size() const { return static_cast<int>(workers_.size()) + 1; }

  // Returns once every task has ended. When tasks throw, the exception of the lowest task index
  // is rethrown, so the error reported does not depend on the schedule. Not reentrant: a task
  // must not call run() on the same pool.
  void run(int count, const std::function<void(int task, int worker)>& task);

 private:
  void work(int worker);
  void take_tasks(int worker);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  int busy_ = 0;  // workers still in the current generation
  // The current job.
  const std::function<void(int, int)>* task_ = nullptr;
  int count_ = 0;
  int next_ = 0;  // the next task to hand out (under mutex_)
  int failed_task_ = -1;
  std::exception_ptr failure_;
};

}  // namespace common
