// A run killed outright (SIGKILL) at any instant of its commit never leaves two runs' files
// mixed once the next program has opened the folder, and leaves nothing behind after it: killed
// at every rename and every removal in turn (strace injects the signal at the N-th call), and
// at random instants. The sets go from many clusters to few and back, so that the removal of
// the earlier run's surplus Cluster-n files is killed too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.hpp"
#include "tests/support/tracing.hpp"

namespace {

using test_support::list_dir;
using test_support::read_file;
using test_support::run_program;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::strace_works;
using test_support::traced;
using test_support::traced_in;
using test_support::write_file;
using Files = std::map<std::string, std::string>;

// A table of noise on which nearly every gene leads a cluster of its own.
std::string many_cluster_table() {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  const int samples = 10, genes = 30;
  std::string text = std::to_string(samples) + " " + std::to_string(genes) + " 2\n";
  char number[32];
  for (int s = 0; s < samples; ++s) {
    for (int g = 0; g < genes; ++g) {
      std::snprintf(number, sizeof number, "%.3f ", value(rng) + (g % 3 == 0 ? s % 2 : 0));
      text += number;
    }
    text += std::to_string(1 + s % 2) + "\n";
  }
  return text;
}

const std::string few_cluster_table =
    "4 2 2\n"
    "0 5 1\n"
    "1 7 1\n"
    "2 4 2\n"
    "3 6 2\n";

// Every entry of `dir`, with the contents of regular files; folders as "<folder>".
Files snapshot(const std::string& dir) {
  Files files;
  for (const std::string& name : list_dir(dir)) {
    struct stat info;
    const std::string path = dir + "/" + name;
    ::lstat(path.c_str(), &info);
    files[name] = S_ISREG(info.st_mode) ? read_file(path) : "<folder>";
  }
  return files;
}

void restore(const std::string& dir, const Files& files) {
  ::mkdir(dir.c_str(), 0755);
  for (const auto& [name, text] : files) write_file(dir + "/" + name, text);
}

// A program writing a result folder "out" in the working directory from "in.table".
struct Writer {
  const char* name;
  std::vector<std::string> argv;
};

std::vector<Writer> writers() {
  return {
      {"geneclust", {GENECLUST_PATH, "-f", "in.table", "-o", "out"}},
      {"geneclust-cv", {GENECLUST_CV_PATH, "-f", "in.table", "-k", "2", "-j", "1", "-o", "out"}}};
}

// The folder a clean run of `writer` on `table` leaves.
Files clean_set(const Writer& writer, const std::string& table) {
  ScratchDir dir;
  write_file(dir.file("in.table"), table);
  const RunResult run = run_program(writer.argv, test_support::in_dir(dir.path()));
  EXPECT_EQ(run.status, 0) << run.err;
  return snapshot(dir.file("out"));
}

// What is wrong with the folder `now` once a program has opened it after a kill; empty when it
// holds exactly the earlier set or the new one.
std::string judge(const Files& now, const Files& earlier, const Files& fresh) {
  if (now == earlier || now == fresh) return "";
  std::string what = "neither set:";
  for (const auto& [name, text] : now)
    if (earlier.count(name) == 0 && fresh.count(name) == 0) what += " extra " + name;
  for (const auto& [name, text] : now) {
    const auto e = earlier.find(name), f = fresh.find(name);
    if ((e == earlier.end() || e->second != text) && (f == fresh.end() || f->second != text))
      what += " changed " + name;
  }
  return what + " (" + std::to_string(now.size()) + " entries)";
}

struct KillCase {
  std::string from_table, to_table;
  Files earlier, fresh;
};

// After a kill of `writer` in `dir`, the next program to open "out" finishes or takes back the
// stopped commit and removes its leftovers: geneclust-report (when `report_first`), which
// leaves either set, or the writer itself, which then writes the new set whole.
void expect_repaired(const Writer& writer, const ScratchDir& dir, const KillCase& c,
                     bool report_first, const std::string& where) {
  if (report_first) {
    const RunResult report =
        run_program({REPORT_PATH, "out", "-o", "page.html"}, test_support::in_dir(dir.path()));
    EXPECT_EQ(report.status, 0) << where << ": " << report.err;
    EXPECT_EQ(judge(snapshot(dir.file("out")), c.earlier, c.fresh), "") << where << " (report)";
  }
  const RunResult rerun = run_program(writer.argv, test_support::in_dir(dir.path()));
  EXPECT_EQ(rerun.status, 0) << where << ": " << rerun.err;
  EXPECT_EQ(snapshot(dir.file("out")), c.fresh) << where << " (run again)";
}

// The two directions, many clusters to few and back.
std::vector<KillCase> kill_cases(const Writer& writer) {
  const std::string many = many_cluster_table();
  const Files many_set = clean_set(writer, many), few_set = clean_set(writer, few_cluster_table);
  EXPECT_GT(many_set.size(), few_set.size() + 10);
  return {{many, few_cluster_table, many_set, few_set},
          {few_cluster_table, many, few_set, many_set}};
}

class KillDuringCommit : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    // On a memory file system where there is one: the many fsyncs of the runs cost nothing.
    if (::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
  }
  Writer writer() const { return writers()[static_cast<std::size_t>(GetParam())]; }
};

TEST_P(KillDuringCommit, AtEveryRenameAndRemoval) {
  if (!strace_works()) GTEST_SKIP() << "strace is not installed or cannot trace here";
  const Writer writer = this->writer();
  for (const KillCase& c : kill_cases(writer)) {
    int kills = 0;
    for (const char* call : {"renameat2", "renameat", "rename", "unlinkat", "unlink"}) {
      for (int n = 1;; ++n) {
        const std::string where =
            std::string(writer.name) + ", " + std::to_string(c.earlier.size()) + " files to " +
            std::to_string(c.fresh.size()) + ", killed at " + call + " " + std::to_string(n);
        ScratchDir dir;
        restore(dir.file("out"), c.earlier);
        write_file(dir.file("in.table"), c.to_table);
        const RunResult run = run_program(
            traced(std::string("inject=") + call + ":signal=SIGKILL:when=" + std::to_string(n),
                   writer.argv),
            traced_in(dir.path()));
        if (run.status == 0) {
          EXPECT_EQ(snapshot(dir.file("out")), c.fresh) << where << ": ran to its end";
          break;
        }
        ASSERT_EQ(run.status, 128 + SIGKILL) << where << ": " << run.err;
        ++kills;
        expect_repaired(writer, dir, c, n % 2 == 1, where);
        ASSERT_LT(n, 200) << where;
      }
    }
    // Every file moved and every file removed: a kill at each.
    EXPECT_GE(kills, static_cast<int>(c.fresh.size() + c.earlier.size()));
  }
}

TEST_P(KillDuringCommit, AtRandomInstants) {
  const Writer writer = this->writer();
  std::mt19937 rng(17);
  for (const KillCase& c : kill_cases(writer)) {
    // How long a whole run takes here, so that the kills fall along all of it.
    ScratchDir timing;
    restore(timing.file("out"), c.earlier);
    write_file(timing.file("in.table"), c.to_table);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_program(writer.argv, test_support::in_dir(timing.path())).status, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    std::uniform_int_distribution<long long> instant(0, whole.count() * 3 / 2);
    for (int kill = 0; kill < 100; ++kill) {
      const std::string where = std::string(writer.name) + ", " + std::to_string(c.earlier.size()) +
                                " files to " + std::to_string(c.fresh.size()) + ", kill " +
                                std::to_string(kill);
      ScratchDir dir;
      restore(dir.file("out"), c.earlier);
      write_file(dir.file("in.table"), c.to_table);
      test_support::RunningProgram run(writer.argv, test_support::in_dir(dir.path()));
      std::this_thread::sleep_for(std::chrono::microseconds(instant(rng)));
      run.send(SIGKILL);
      const RunResult result = run.wait();
      if (result.status == 0) {
        EXPECT_EQ(snapshot(dir.file("out")), c.fresh) << where;
        continue;
      }
      ASSERT_EQ(result.status, 128 + SIGKILL) << where << ": " << result.err;
      expect_repaired(writer, dir, c, kill % 2 == 1, where);
    }
  }
}

// A fold job's staging folder lives unlocked for a moment after it is made. A run that holds
// the folder then takes it for a stopped run's and removes it; the fold job makes another and
// still commits its file. strace holds the fold job for a second after the folder is made.
TEST(SharedResultFolder, AFoldJobWhoseStagingFolderIsRemovedMeanwhileMakesAnother) {
  if (!strace_works()) GTEST_SKIP() << "strace is not installed or cannot trace here";
  ScratchDir dir;
  write_file(dir.file("in.table"), many_cluster_table());
  ASSERT_EQ(::mkdir(dir.file("out").c_str(), 0777), 0);
  test_support::RunningProgram fold_job(
      traced("inject=mkdir:delay_exit=1000000", {GENECLUST_CV_PATH, "-f", "in.table", "-k", "2",
                                                 "-j", "1", "-o", "out", "--fold", "0"}),
      traced_in(dir.path()));
  std::string staging;
  for (int wait = 0; wait < 1000 && staging.empty(); ++wait) {
    for (const std::string& name : list_dir(dir.file("out")))
      if (name.starts_with(".incomplete-results-")) staging = name;
    if (staging.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(staging.empty()) << "the fold job made no staging folder";
  const RunResult holder = run_program({GENECLUST_PATH, "-f", "in.table", "-o", "out"},
                                       test_support::in_dir(dir.path()));
  ASSERT_EQ(holder.status, 0) << holder.err;
  ASSERT_FALSE(test_support::file_exists(dir.file("out/" + staging)))
      << "the run holding the folder left the fold job's first staging folder";
  const RunResult job = fold_job.wait();
  EXPECT_EQ(job.status, 0) << job.err;
  EXPECT_TRUE(test_support::file_exists(dir.file("out/cv_fold-0.tsv")));
  for (const std::string& name : list_dir(dir.file("out")))
    EXPECT_FALSE(name.starts_with(".incomplete-results-")) << name << " left behind";
}

INSTANTIATE_TEST_SUITE_P(Writers, KillDuringCommit, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? "geneclust" : "geneclust_cv";
                         });

}  // namespace
