#include "common/base/thread_pool.hpp"

#include <sched.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "common/base/signal_cleanup.hpp"

namespace common {

int default_thread_count() {
  if (const char* text = std::getenv("OMP_NUM_THREADS")) {
    int value = 0;
    const char* end = text + std::strlen(text);
    // OpenMP allows a list ("4,2") for nested levels; the first entry is this level's.
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error == std::errc{} && value > 0 && (stop == end || *stop == ',')) return value;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<int>(hardware) : 1;
}

ThreadPool::ThreadPool(int threads) {
  // A thread the system cannot give (a process or memory limit) leaves the pool smaller: every
  // result is the same for any thread count, so the run goes on with the threads it has.
  for (int w = 1; w < threads; ++w) {
    try {
      workers_.emplace_back([this, w] { work(w); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ThreadPool::take_tasks(int worker) {
  for (;;) {
    int task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (next_ >= count_) return;
      task = next_++;
    }
    try {
      (*task_)(task, worker);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (failed_task_ < 0 || task < failed_task_) {
        failed_task_ = task;
        failure_ = std::current_exception();
      }
    }
  }
}

void ThreadPool::work(int worker) {
  // A stop signal is always handled by the main thread, which owns the cleanup registry.
  block_stop_signals_in_this_thread();
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    take_tasks(worker);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
}

void ThreadPool::run(int count, const std::function<void(int task, int worker)>& task) {
  if (count <= 0) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    failed_task_ = -1;
    failure_ = nullptr;
    busy_ = static_cast<int>(workers_.size());
    ++generation_;
  }
  start_.notify_all();
  take_tasks(0);
  std::exception_ptr failure;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    task_ = nullptr;
    failure = failure_;
    failure_ = nullptr;
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace common
