// The table and the names file of a conversion land as a pair: two runs onto one pair never
// interleave, a run killed outright at any rename or removal leaves a pair that the next reader
// of the names file sees whole, and the next conversion leaves nothing of the stopped run.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/sampletable/run_options.hpp"
#include "tests/support/process.hpp"
#include "tests/support/tracing.hpp"

namespace {

using sampletable_tests::in_dir;
using test_support::read_file;
using test_support::run_program;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::strace_works;
using test_support::traced;
using test_support::traced_in;
using test_support::write_file;

// Two matrices of four samples, three genes a1..a3 and five genes b1..b5.
const std::string first_matrix = "id\tw\tx\ty\tz\na1\t1\t2\t3\t4\na2\t5\t6\t7\t8\na3\t1\t3\t5\t7\n";
const std::string second_matrix =
    "id\tw\tx\ty\tz\nb1\t1\t2\t3\t4\nb2\t5\t6\t7\t8\nb3\t1\t3\t5\t7\nb4\t2\t4\t6\t8\n"
    "b5\t0\t1\t0\t1\n";
const std::string labels = "p\nq\np\nq\n";

std::vector<std::string> convert(const std::string& matrix) {
  return {SAMPLETABLE_PATH, "from-tsv", matrix, "-l", "l.txt", "-o", "t", "-n", "n"};
}

struct Pair {
  std::string table, names;
  bool operator==(const Pair&) const = default;
};

Pair pair_in(const ScratchDir& dir) {
  return {read_file(dir.file("t")), read_file(dir.file("n"))};
}

// The pair a clean conversion of `matrix` writes.
Pair clean_pair(const std::string& matrix) {
  ScratchDir dir;
  write_file(dir.file("m.tsv"), matrix);
  write_file(dir.file("l.txt"), labels);
  EXPECT_EQ(run_program(convert("m.tsv"), in_dir(dir.path())).status, 0);
  return pair_in(dir);
}

TEST(PairCommit, TwoRunsOntoOnePairNeverInterleave) {
  if (!strace_works()) GTEST_SKIP() << "strace is not installed or cannot trace here";
  const Pair first = clean_pair(first_matrix), second = clean_pair(second_matrix);
  ScratchDir dir;
  write_file(dir.file("first.tsv"), first_matrix);
  write_file(dir.file("second.tsv"), second_matrix);
  write_file(dir.file("l.txt"), labels);
  write_file(dir.file("t"), "old table\n");
  write_file(dir.file("n"), "old names\n");
  // The first run stops for a while after putting its first file in place; the second runs
  // whole meanwhile, or waits for it.
  test_support::RunningProgram slow(
      traced("inject=rename,renameat,renameat2:delay_exit=500000:when=1", convert("first.tsv")),
      traced_in(dir.path()));
  for (int tries = 0; tries < 1000 && read_file(dir.file("n")) == "old names\n"; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(read_file(dir.file("n")), first.names) << "the first run never put its names in place";
  const RunResult fast = run_program(convert("second.tsv"), in_dir(dir.path()));
  const RunResult slow_run = slow.wait();
  EXPECT_EQ(fast.status, 0) << fast.err;
  EXPECT_EQ(slow_run.status, 0) << slow_run.err;
  const Pair now = pair_in(dir);
  EXPECT_TRUE(now == first || now == second) << now.table << "\n" << now.names;
}

TEST(PairCommit, AKillAtAnyRenameOrRemovalLeavesOnePair) {
  if (!strace_works()) GTEST_SKIP() << "strace is not installed or cannot trace here";
  const Pair earlier = clean_pair(first_matrix), fresh = clean_pair(second_matrix);
  int kills = 0;
  for (const char* call :
       {"renameat2", "renameat", "rename", "link", "linkat", "unlinkat", "unlink"}) {
    for (int n = 1;; ++n) {
      const std::string where = std::string("killed at ") + call + " " + std::to_string(n);
      ScratchDir dir;
      write_file(dir.file("m.tsv"), second_matrix);
      write_file(dir.file("l.txt"), labels);
      write_file(dir.file("t"), earlier.table);
      write_file(dir.file("n"), earlier.names);
      write_file(dir.file("Cluster-1"), "0 1");
      const RunResult run = run_program(
          traced(std::string("inject=") + call + ":signal=SIGKILL:when=" + std::to_string(n),
                 convert("m.tsv")),
          traced_in(dir.path()));
      if (run.status == 0) {
        EXPECT_EQ(pair_in(dir), fresh) << where << ": ran to its end";
        break;
      }
      ASSERT_EQ(run.status, 128 + SIGKILL) << where << ": " << run.err;
      ++kills;
      // A reader of the names file sees the names of the table beside it.
      const RunResult named =
          run_program({SAMPLETABLE_PATH, "names", "n", "Cluster-1"}, in_dir(dir.path()));
      EXPECT_EQ(named.status, 0) << where << ": " << named.err;
      const Pair seen = pair_in(dir);
      EXPECT_TRUE(seen == earlier || seen == fresh) << where << ":\n" << seen.table << seen.names;
      // The next conversion writes the pair and leaves nothing of the stopped run, and says
      // what it removed.
      bool leftovers = false;
      for (const std::string& name : test_support::list_dir(dir.path()))
        leftovers = leftovers || name.find(".partial-") != std::string::npos;
      const RunResult again = run_program(convert("m.tsv"), in_dir(dir.path()));
      EXPECT_EQ(again.status, 0) << where << ": " << again.err;
      if (leftovers) {
        EXPECT_NE(again.err.find(": removed, left by a run that was stopped"), std::string::npos)
            << where << ": " << again.err;
      }
      EXPECT_EQ(pair_in(dir), fresh) << where;
      EXPECT_EQ(test_support::list_dir(dir.path()),
                (std::vector<std::string>{"Cluster-1", "l.txt", "m.tsv", "n", "t"}))
          << where;
      ASSERT_LT(n, 100) << where;
    }
  }
  EXPECT_GE(kills, 3);  // two moves and the journal's removal at least
}

}  // namespace
