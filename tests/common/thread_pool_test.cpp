// The thread pool: every task runs once whatever the thread count, the pool is reused across
// jobs, and a failing job reports the lowest failing task whatever the schedule.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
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
      // Slots are atomic because tasks on different threads bump them at once, and both vectors
      // start at zero. A count of 0 leaves runs empty, and the total must then come out as 0.
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
      std::vector<std::atomic<int>> by_worker(static_cast<std::size_t>(threads));
      pool.run(count, [&](int task, int worker) {
        ++runs[static_cast<std::size_t>(task)];
        // The index goes straight into a vector with one slot per thread, so a worker must lie in
        // 0 to threads - 1.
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
        // Tasks 36, 73, 110, 147 and 184 throw. A thread may well reach 73 before another reaches
        // 36, yet the caller must see 36, and the repeated attempts give the schedule a chance to
        // vary.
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

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The value is copied because the pointer from getenv may no longer hold once setenv changes
    // the variable.
    if (const char* saved = std::getenv(name)) saved_ = saved;
    set(value);
  }
  // An empty saved_ means the variable was not set before, so it is removed again rather than left
  // as an empty string.
  ~ScopedEnv() { set(saved_ ? saved_->c_str() : nullptr); }
  // A null value removes the variable, while "" sets it to empty. The saved value stays untouched,
  // so set may be called any number of times.
  void set(const char* value) {
    if (value)
      ::setenv(name_, value, 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers here pass literals.
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(DefaultThreadCount, TakesOmpNumThreadsWithinTheUsableCpus) {
  ScopedEnv env("OMP_NUM_THREADS", nullptr);
  const int cpus = common::usable_cpu_count();
  ASSERT_GE(cpus, 1);
  EXPECT_EQ(common::default_thread_count(), cpus);
  const struct {
    const char* value;
    long long expected;  // capped at the usable CPUs; 0: every usable CPU
  } cases[] = {{"3", 3},
               {"12,4", 12},
               {"1", 1},
               {"0", 0},
               {"-2", 0},
               {"two", 0},
               {"4x", 0},
               {"", 0},
               {"100000", 100000},
               {"2147483647", 0},
               {"99999999999999999999", 0},
               {"-99999999999999999999", 0}};
  for (const auto& c : cases) {
    env.set(c.value);
    // With 8 usable CPUs "3" expects 3, "12,4" expects min(12, 8) = 8 and "4x" expects all 8. The
    // type of min is spelled out because its arguments are a long long and an int.
    const int expected =
        c.expected == 0 ? cpus : static_cast<int>(std::min<long long>(c.expected, cpus));
    EXPECT_EQ(common::default_thread_count(), expected) << c.value;
  }
}

TEST(DefaultThreadCount, CapsWhatIsAskedAtTheUsableCpus) {
  const int cpus = common::usable_cpu_count();
  EXPECT_EQ(common::capped_thread_count(1), 1);
  // Here 0 gives one thread, unlike "0" in OMP_NUM_THREADS, which gives every usable CPU.
  EXPECT_EQ(common::capped_thread_count(0), 1);
  EXPECT_EQ(common::capped_thread_count(-5), 1);
  EXPECT_EQ(common::capped_thread_count(cpus), cpus);
  EXPECT_EQ(common::capped_thread_count(100000), cpus);
  // The cap has to come before any narrowing to int, which would typically turn this value into -1
  // and the answer into 1.
  EXPECT_EQ(common::capped_thread_count(std::numeric_limits<long long>::max()), cpus);
}

TEST(ThreadsForWork, GivesAThreadPerShareOfWorkWithinTheCount) {
  // The expected count is the whole number of shares, held between 1 and the threads available:
  // 7.9 shares on 8 threads give 7, and 5 shares on 0 threads still give 1. For 1e30 the cap must
  // precede the conversion, as the quotient need not fit an int.
  const double share = common::least_operations_per_thread;
  const struct {
    double operations;
    int threads;
    int expected;
  } cases[] = {{0, 8, 1},           {share - 1, 8, 1},   {share, 8, 1}, {2 * share, 8, 2},
               {7.9 * share, 8, 7}, {8 * share, 8, 8},   {1e30, 8, 8},  {1e30, 1, 1},
               {5 * share, 0, 1},   {share * 3.5, 15, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(common::threads_for_work(c.operations, c.threads), c.expected)
        << c.operations << " operations, " << c.threads << " threads";
  // OMP_DYNAMIC=false: every phase takes every thread it has.
  ScopedEnv env("OMP_DYNAMIC", nullptr);
  EXPECT_TRUE(common::threads_follow_work());
  // One share of work is worth one thread, so the same call tells the two modes apart: 1 here, all
  // 6 once OMP_DYNAMIC is false.
  EXPECT_EQ(common::ThreadPool(6).threads_for(share), 1);
  for (const char* value : {"false", "FALSE", "False"}) {
    // The variable changes between calls within one process, so the answer has to follow its
    // current value and cannot be remembered from the first call.
    env.set(value);
    EXPECT_FALSE(common::threads_follow_work()) << value;
    EXPECT_EQ(common::ThreadPool(6).threads_for(share), 6) << value;
  }
  for (const char* value : {"true", "", "0"}) {
    env.set(value);
    EXPECT_TRUE(common::threads_follow_work()) << value;
  }
}

// The threads of this process.
int thread_count_now() {
  int count = 0;
  std::ifstream status("/proc/self/status");
  // The number follows the eight characters of "Threads:", and stoi skips the white space between
  // them. Without such a line the count stays 0.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) count = std::stoi(line.substr(8));
  return count;
}

TEST(ThreadPool, StartsThreadsOnlyWhenAJobWantsThem) {
  // A sanitizer's runtime may start a thread of its own with the first thread: let it.
  std::thread([] {}).join();
  // Taken before the pool exists, so threads started by its constructor would show in the first
  // comparison as well.
  const int before = thread_count_now();
  common::ThreadPool pool(6);
  std::atomic<int> done{0};
  pool.run(
      100, [&](int, int) { ++done; }, 1);
  pool.run(1, [&](int, int) { ++done; });
  EXPECT_EQ(thread_count_now(), before);  // one-thread jobs run on the caller
  pool.run(
      100, [&](int, int) { ++done; }, 3);
  // The caller is one of the three, so a width of 3 adds two threads, and they are still there
  // after the job ends.
  EXPECT_EQ(thread_count_now(), before + 2);
  EXPECT_EQ(done.load(), 201);
}

// Tasks that record how many of them run at once, and that no worker index is in use twice.
struct Overlap {
  explicit Overlap(int workers) : in_use(static_cast<std::size_t>(workers)) {}
  void task(int worker) {
    // exchange returns the old flag: true means another task still holds this index.
    if (in_use[static_cast<std::size_t>(worker)].exchange(true)) ++clashes;
    const int now = ++running;
    int seen = most.load();
    // Raises most to now unless it is already as high. If now is 4 and another thread has just
    // stored 3 over a seen 2, the exchange fails, seen becomes 3 and the loop tries again; had it
    // stored 5, the loop would end.
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    // A little work, so that tasks overlap.
    double x = worker;
    for (int i = 0; i < 20000; ++i) x = x * 0.999 + 1.0;
    // Storing the result keeps the compiler from dropping the loop. Nothing reads it, so relaxed
    // order is enough.
    sink.store(x, std::memory_order_relaxed);
    --running;
    in_use[static_cast<std::size_t>(worker)] = false;
  }
  std::vector<std::atomic<bool>> in_use;
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::atomic<int> clashes{0};
  std::atomic<double> sink{0.0};
};

TEST(ThreadPool, KeepsAJobWithinItsWidthAndEachWorkerIndexToOneTask) {
  common::ThreadPool pool(6);
  for (int width : {1, 2, 4, 6, 0}) {
    // Sized by the pool, not by the width, so that any index the pool may hand out has a slot. A
    // new object for each width keeps an earlier maximum from carrying over.
    Overlap overlap(pool.size());
    pool.run(
        300, [&](int, int worker) { overlap.task(worker); }, width);
    // Only an upper bound is checked, since a busy machine may overlap fewer tasks. Width 0 sets
    // no limit below the pool's own 6.
    EXPECT_LE(overlap.most.load(), width == 0 ? 6 : width) << width;
    EXPECT_EQ(overlap.clashes.load(), 0) << width;
  }
}

TEST(ThreadPool, RunsNestedJobsWhoseTasksLendTheirWorkToIdleThreads) {
  for (int threads : {1, 3, 8}) {
    common::ThreadPool pool(threads);
    constexpr int outer = 11;
    constexpr int inner = 40;
    std::vector<std::atomic<int>> runs(outer * inner);
    // Overlap holds atomics and cannot be moved, which a growing vector would require; a deque
    // adds at its end without moving elements. Each inner job has its own object because an index
    // must be unique within one job, not across jobs.
    std::deque<Overlap> per_job;
    for (int i = 0; i < outer; ++i) per_job.emplace_back(pool.size());
    Overlap outer_overlap(pool.size());
    pool.run(outer, [&](int o, int outer_worker) {
      // The flag is held across the whole nested run, so a thread that took up another outer task
      // under the same index while waiting for its inner job would count as a clash.
      if (outer_overlap.in_use[static_cast<std::size_t>(outer_worker)].exchange(true))
        ++outer_overlap.clashes;
      pool.run(inner, [&](int i, int worker) {
        // Each pair has its own slot: o = 2, i = 5 lands in 2 * 40 + 5 = 85.
        ++runs[static_cast<std::size_t>(o * inner + i)];
        per_job[static_cast<std::size_t>(o)].task(worker);
      });
      outer_overlap.in_use[static_cast<std::size_t>(outer_worker)] = false;
    });
    for (auto& r : runs) ASSERT_EQ(r.load(), 1) << threads << " threads";
    EXPECT_EQ(outer_overlap.clashes.load(), 0);
    for (const Overlap& o : per_job) EXPECT_EQ(o.clashes.load(), 0) << threads << " threads";
    // A failing inner task reaches the outer job's caller, the lowest outer task first.
    try {
      pool.run(outer, [&](int o, int) {
        pool.run(inner, [&](int i, int) {
          // Outer tasks 3 to 10 each fail through their inner task 7. The inner run throws inside
          // the outer task, which passes it on, and the text names o, so "3" is the lowest.
          if (o >= 3 && i == 7) throw std::runtime_error(std::to_string(o));
        });
      });
      ADD_FAILURE() << "no task failed";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "3") << threads << " threads";
    }
  }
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
    // VmSize is in kB, so a child of 100000 kB gets (100000 + 49152) * 1024 bytes: 48 MiB beyond
    // what it already uses.
    const rlim_t limit = static_cast<rlim_t>(size_kb + 48 * 1024) * 1024;
    const rlimit bound{limit, limit};
    // The exit code tells the parent what happened: 3 the limit was refused, 4 all 63 extra
    // threads started, 1 some task did not run exactly once, 0 success.
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(3);
    const int before = thread_count_now();
    common::ThreadPool pool(64);
    std::vector<std::atomic<int>> runs(500);
    pool.run(500, [&](int task, int) { ++runs[static_cast<std::size_t>(task)]; });
    if (thread_count_now() >= before + 63) _exit(4);  // the limit did not bite
    for (auto& r : runs)
      if (r.load() != 1) _exit(1);
    // _exit leaves without running the pool's destructor, exit handlers or a flush of output
    // buffers copied from the parent.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only after a normal exit; the alarm's signal ends up here
  // instead.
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
    // Item 6 writes six numbers, the first 2.220, and item 7 none. The output depends on i alone,
    // as it must when runs are formatted at the same time.
    for (int r = 0; r < i % 7; ++r) out.fixed(i * 0.37 - r, 3);
    out.text(i % 5 == 0 ? "\n" : "\t");
  };
  for (int threads : {1, 2, 5}) {
    common::ThreadPool pool(threads);
    for (int count : {0, 1, 9, 1000}) {
      // Runs need not divide the count: 1000 items by 3 leave a last run of one, and 9 items by 64
      // fit in a single run.
      for (int per_chunk : {1, 3, 64}) {
        common::TextWriter serial = common::TextWriter::in_memory();
        for (int i = 0; i < count; ++i) item(serial, i);
        common::TextWriter parallel = common::TextWriter::in_memory();
        // Text already in the writer must stay ahead of the items, even when there are none.
        parallel.text("head:");
        common::write_items(parallel, count, per_chunk, &pool, item);
        EXPECT_EQ(parallel.take_text(), "head:" + serial.take_text())
            << threads << " threads, " << count << " items, " << per_chunk << " per run";
      }
    }
  }
}

}  // namespace
