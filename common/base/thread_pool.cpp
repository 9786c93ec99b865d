#include "common/base/thread_pool.hpp"

#include <algorithm>
#include <chrono>

#include "common/base/signal_cleanup.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace common {

namespace {

// The worker index of this thread in the pool it belongs to (the pool's own threads).
thread_local const ThreadPool* owning_pool = nullptr;
thread_local int owning_worker = 0;

// How long a thread that ran out of work keeps watching for more before it sleeps: a few
// times the cost of a wake-up through the kernel, and short beside any job worth threads.
constexpr std::chrono::microseconds spin_time{60};

void pause_briefly() {
#if defined(__x86_64__)
  _mm_pause();
#endif
}

// Spins until done() or spin_time has passed; returns done(). After the first few
// microseconds it yields between its checks, so that on a busy machine the thread that is
// still working (often this run's own) gets the processor first.
template <class Done>
bool spin_until(Done done) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      pause_briefly();
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    if (spent >= spin_time) return done();
    if (spent >= spin_time / 4) std::this_thread::yield();
  }
}

}  // namespace

struct ThreadPool::Job {
  const std::function<void(int, int)>* task;
  int count;
  int width;
  std::atomic<int> next{0};    // the next task to hand out
  std::atomic<int> joined{1};  // threads working on it, its caller included
  // The failure of the lowest failing task (under the pool's mutex).
  int failed_task = -1;
  std::exception_ptr failure;
};

ThreadPool::ThreadPool(int threads, bool follow_work)
    : limit_(std::max(threads, 1)), follow_work_(follow_work) {}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ThreadPool::start_threads(int wanted) {
  // Under mutex_. A thread the system cannot give (a process or memory limit) leaves the pool
  // smaller: every result is the same for any thread count, so the run goes on with the
  // threads it has.
  while (!cannot_start_ && static_cast<int>(threads_.size()) + 1 < wanted) {
    const int worker = static_cast<int>(threads_.size()) + 1;
    try {
      threads_.emplace_back([this, worker] { work(worker); });
    } catch (...) {
      cannot_start_ = true;
    }
  }
}

ThreadPool::Job* ThreadPool::join_some_job() {
  // Under mutex_.
  for (Job* job : jobs_) {
    if (job->next.load(std::memory_order_relaxed) >= job->count) continue;
    if (job->joined.load(std::memory_order_relaxed) >= job->width) continue;
    job->joined.fetch_add(1, std::memory_order_relaxed);
    return job;
  }
  return nullptr;
}

void ThreadPool::take_tasks(Job& job, int worker) {
  for (;;) {
    const int task = job.next.fetch_add(1, std::memory_order_relaxed);
    if (task >= job.count) return;
    try {
      (*job.task)(task, worker);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (job.failed_task < 0 || task < job.failed_task) {
        job.failed_task = task;
        job.failure = std::current_exception();
      }
    }
  }
}

void ThreadPool::leave(Job& job) {
  // The job may end as soon as the count falls to 0: nothing of it is touched after.
  if (job.joined.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (waiters_ > 0) left_.notify_all();
}

void ThreadPool::work(int worker) {
  // A stop signal is always handled by the main thread, which owns the cleanup registry.
  block_stop_signals_in_this_thread();
  owning_pool = this;
  owning_worker = worker;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (Job* job = join_some_job()) {
      lock.unlock();
      take_tasks(*job, worker);
      leave(*job);
      lock.lock();
      continue;
    }
    const std::uint64_t seen = posted_.load(std::memory_order_relaxed);
    lock.unlock();
    spin_until([&] { return posted_.load(std::memory_order_acquire) != seen; });
    lock.lock();
    if (posted_.load(std::memory_order_relaxed) != seen) continue;
    ++sleepers_;
    wake_.wait(lock, [&] { return stopping_ || posted_.load(std::memory_order_relaxed) != seen; });
    --sleepers_;
  }
}

void ThreadPool::run(int count, const std::function<void(int task, int worker)>& task, int width) {
  if (count <= 0) return;
  const int worker = owning_pool == this ? owning_worker : 0;
  if (width <= 0 || width > limit_) width = limit_;
  width = std::min(width, count);
  Job job;
  job.task = &task;
  job.count = count;
  job.width = width;
  if (width > 1) {
    std::lock_guard<std::mutex> lock(mutex_);
    start_threads(width);
    jobs_.push_back(&job);
    posted_.fetch_add(1, std::memory_order_release);
    if (sleepers_ > 0) wake_.notify_all();
  }
  take_tasks(job, worker);
  if (width > 1) {
    job.joined.fetch_sub(1, std::memory_order_acq_rel);
    const auto ended = [&] { return job.joined.load(std::memory_order_acquire) == 0; };
    spin_until(ended);
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiters_;
    left_.wait(lock, ended);
    --waiters_;
    jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
  }
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace common
