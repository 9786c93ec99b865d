// The thread pool: every task runs once whatever the thread count, the pool is reused across
// jobs, and a failing job reports the lowest failing task whatever the schedule.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/output/ordered_text.hpp"
#include "common/output/text_writer.hpp"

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

namespace {

TEST(ThreadPool, TakesTheThreadsTheSystemGives) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's runtime needs address space that the limit here takes away";
#else
  // In a child whose address space leaves room for a few thread stacks only, a pool asked for
  // 64 threads starts what it can and still runs every task once.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(60);  // a pool that hangs instead of going on ends here
    std::ifstream status("/proc/self/status");
    long long size_kb = 0;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) size_kb = std::stoll(line.substr(7));
    const rlim_t limit = static_cast<rlim_t>(size_kb + 48 * 1024) * 1024;
    const rlimit bound{limit, limit};
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(3);
    common::ThreadPool pool(64);
    if (pool.size() >= 64) _exit(4);  // the limit did not bite
    std::vector<std::atomic<int>> runs(500);
    pool.run(500, [&](int task, int) { ++runs[static_cast<std::size_t>(task)]; });
    for (auto& r : runs)
      if (r.load() != 1) _exit(1);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace

namespace {

TEST(WriteItems, GivesTheBytesOfWritingEveryItemInTurn) {
  // Items of uneven length, formatted in runs on several threads, against one writer in turn.
  const auto item = [](common::TextWriter& out, int i) {
    out.integer(i);
    for (int r = 0; r < i % 7; ++r) out.fixed(i * 0.37 - r, 3);
    out.text(i % 5 == 0 ? "\n" : "\t");
  };
  for (int threads : {1, 2, 5}) {
    common::ThreadPool pool(threads);
    for (int count : {0, 1, 9, 1000}) {
      for (int per_chunk : {1, 3, 64}) {
        common::TextWriter serial = common::TextWriter::in_memory();
        for (int i = 0; i < count; ++i) item(serial, i);
        common::TextWriter parallel = common::TextWriter::in_memory();
        parallel.text("head:");
        common::write_items(parallel, count, per_chunk, &pool, item);
        EXPECT_EQ(parallel.take_text(), "head:" + serial.take_text())
            << threads << " threads, " << count << " items, " << per_chunk << " per run";
      }
    }
  }
}

}  // namespace
