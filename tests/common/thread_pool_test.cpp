// The thread pool: every task runs once whatever the thread count, the pool is reused across
// jobs, and a failing job reports the lowest failing task whatever the schedule.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/thread_pool.hpp"

namespace {

TEST(ThreadPool, RunsEveryTaskOnceOnAnyNumberOfThreads) {
  for (int threads : {1, 2, 4, 9}) {
    common::ThreadPool pool(threads);
    EXPECT_EQ(pool.size(), threads);
    for (int count : {0, 1, 3, 100, 1000}) {
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
      std::vector<std::atomic<int>> by_worker(static_cast<std::size_t>(threads));
      pool.run(count, [&](int task, int worker) {
        ++runs[static_cast<std::size_t>(task)];
        ++by_worker[static_cast<std::size_t>(worker)];
      });
      int total = 0;
      for (auto& r : runs) EXPECT_EQ(r.load(), 1) << threads << " threads, " << count << " tasks";
      for (auto& w : by_worker) total += w.load();
      EXPECT_EQ(total, count);
    }
  }
}

TEST(ThreadPool, ReportsTheLowestFailingTask) {
  for (int threads : {1, 3, 8}) {
    common::ThreadPool pool(threads);
    for (int attempt = 0; attempt < 20; ++attempt) {
      try {
        pool.run(200, [](int task, int) {
          if (task % 37 == 36) throw std::runtime_error(std::to_string(task));
        });
        ADD_FAILURE() << "no task failed";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "36") << threads << " threads";
      }
    }
    // The pool still works after a failed job.
    std::atomic<int> done{0};
    pool.run(10, [&](int, int) { ++done; });
    EXPECT_EQ(done.load(), 10);
  }
}

TEST(DefaultThreadCount, TakesOmpNumThreadsWhenItIsAPositiveCount) {
  const char* saved = std::getenv("OMP_NUM_THREADS");
  const std::string kept = saved ? saved : "";
  ::unsetenv("OMP_NUM_THREADS");
  const int from_affinity = common::default_thread_count();
  EXPECT_GE(from_affinity, 1);
  const struct {
    const char* value;
    int expected;  // 0: the affinity count
  } cases[] = {{"3", 3}, {"12,4", 12}, {"0", 0}, {"-2", 0}, {"two", 0}, {"4x", 0}, {"", 0}};
  for (const auto& c : cases) {
    ::setenv("OMP_NUM_THREADS", c.value, 1);
    EXPECT_EQ(common::default_thread_count(), c.expected ? c.expected : from_affinity) << c.value;
  }
  if (saved)
    ::setenv("OMP_NUM_THREADS", kept.c_str(), 1);
  else
    ::unsetenv("OMP_NUM_THREADS");
}

}  // namespace
