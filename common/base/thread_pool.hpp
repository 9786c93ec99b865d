// A pool of threads that runs numbered tasks, tasks that may themselves run tasks on it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "common/base/thread_count.hpp"

namespace common {

// Runs task(i, worker) for every i in [0, count) on its threads and the calling thread. Which
// thread takes which task varies from run to run, so tasks write only to places of their own
// (indexed by i), or to per-worker scratch of this job (indexed by worker, 0 <= worker <
// size()): no two tasks of one job run with the same worker index at once.
//
// A task may call run() again (nested work): its thread then takes tasks of the inner job only,
// until that job ends, while idle threads take tasks of any job, the oldest job first. The
// thread that made the pool, and the pool's own threads from inside tasks, may call run().
//
// Threads are started when a job first wants them, and a thread that has just finished its
// work waits a little while spinning before it sleeps, so that short jobs in a row do not pay
// for a wake-up through the kernel each.
class ThreadPool {
 public:
  // Work for up to `threads` threads (at least 1): the caller and up to threads - 1 others,
  // fewer when the system cannot start that many. With `follow_work`, threads_for() gives
  // small jobs fewer threads than that; without, every job may use them all.
  explicit ThreadPool(int threads, bool follow_work = threads_follow_work());
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The bound on worker indices: per-worker scratch needs this many places.
  int size() const { return limit_; }

  // The threads worth using for `operations` of work (threads_for_work within size()), or
  // size() when the pool does not follow the work.
  int threads_for(double operations) const {
    return follow_work_ ? threads_for_work(operations, limit_) : limit_;
  }

  // Returns once every task has ended, having used at most `width` threads (all: 0 or more
  // than size()). When tasks throw, the exception of the lowest task index is rethrown, so the
  // error reported does not depend on the schedule.
  void run(int count, const std::function<void(int task, int worker)>& task, int width = 0);

 private:
  struct Job;
  void work(int worker);
  void start_threads(int wanted);
  Job* join_some_job();
  void take_tasks(Job& job, int worker);
  void leave(Job& job);

  const int limit_;
  const bool follow_work_;
  std::mutex mutex_;
  std::condition_variable wake_;          // a job was posted, or the pool stops
  std::condition_variable left_;          // a thread left a job
  std::vector<Job*> jobs_;                // the jobs with tasks, oldest first (under mutex_)
  std::atomic<std::uint64_t> posted_{0};  // jobs posted so far: what spinning threads watch
  int sleepers_ = 0;                      // threads asleep on wake_ (under mutex_)
  int waiters_ = 0;                       // callers asleep on left_ (under mutex_)
  bool stopping_ = false;
  bool cannot_start_ = false;  // the system refused a thread: start no more
  std::vector<std::thread> threads_;
};

}  // namespace common
