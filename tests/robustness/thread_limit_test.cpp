// Thread counts asked beyond the CPUs, or refused by the system, change nothing but the speed:
// every program takes at most one thread per usable CPU and goes on with the threads it gets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using test_support::RunResult;
using test_support::ScratchDir;

// 60 samples of 300 genes, three classes; some genes carry the class.
std::string small_table() {
  std::mt19937 rng(17);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::string text = "60 300 3\n";
  char value[32];
  for (int s = 0; s < 60; ++s) {
    const int label = 1 + s % 3;
    for (int g = 0; g < 300; ++g) {
      std::snprintf(value, sizeof value, "%.4f ", noise(rng) + (g % 7 == 0 ? label : 0));
      text += value;
    }
    text += std::to_string(label) + "\n";
  }
  return text;
}

struct Outputs {
  RunResult geneclust;
  std::map<std::string, std::string> geneclust_files;
  RunResult looeval;
  RunResult crossval;
  std::string cv_accuracy;
};

// Runs the three programs on the table with the thread count given as each takes it, through
// `prefix` (a command that runs the rest of its arguments).
Outputs run_all(const std::string& threads, const std::vector<std::string>& prefix = {}) {
  ScratchDir dir;
  std::string geneclust = GENECLUST_PATH, looeval = LOOEVAL_PATH, crossval = GENECLUST_CV_PATH;
  if (!prefix.empty()) {
    // Another user may have to write the results, and may not reach the build tree (a clone in
    // a private folder): the programs run from copies in the scratch folder.
    ::chmod(dir.path().c_str(), 0777);
    for (std::string* program : {&geneclust, &looeval, &crossval}) {
      const std::string copy = dir.file(std::filesystem::path(*program).filename().string());
      std::filesystem::copy_file(*program, copy);
      ::chmod(copy.c_str(), 0755);
      *program = copy;
    }
  }
  test_support::write_file(dir.file("t.txt"), small_table());
  test_support::RunOptions options = test_support::in_dir(dir.path());
  options.env["OMP_NUM_THREADS"] = threads;
  options.env["OMP_DYNAMIC"] = "false";  // every phase wants every thread
  const auto with_prefix = [&](std::vector<std::string> argv) {
    argv.insert(argv.begin(), prefix.begin(), prefix.end());
    return argv;
  };
  Outputs out;
  out.geneclust =
      test_support::run_program(with_prefix({geneclust, "-f", "t.txt", "-o", "g"}), options);
  out.geneclust.out = test_support::mask_elapsed_time(out.geneclust.out);
  out.geneclust_files = test_support::read_files(dir.file("g"));
  out.geneclust_files.erase("run.json");  // it records the command line
  out.looeval = test_support::run_program(with_prefix({looeval, "t.txt"}), options);
  out.crossval = test_support::run_program(
      with_prefix({crossval, "-f", "t.txt", "-j", threads, "-o", "cv"}), options);
  out.cv_accuracy = test_support::read_file_if_exists(dir.file("cv/cv_accuracy.tsv")).value_or("");
  return out;
}

void expect_same(const Outputs& one, const Outputs& other, const std::string& what) {
  EXPECT_EQ(other.geneclust.status, 0) << what << ": " << other.geneclust.err;
  EXPECT_EQ(other.geneclust.out, one.geneclust.out) << what;
  EXPECT_EQ(other.geneclust_files, one.geneclust_files) << what;
  EXPECT_EQ(other.looeval.status, 0) << what << ": " << other.looeval.err;
  EXPECT_EQ(other.looeval.out, one.looeval.out) << what;
  EXPECT_EQ(other.crossval.status, 0) << what << ": " << other.crossval.err;
  EXPECT_EQ(other.cv_accuracy, one.cv_accuracy) << what;
}

TEST(ThreadLimits, CountsBeyondTheCpusRunAsEveryCpu) {
  const Outputs one = run_all("1");
  ASSERT_EQ(one.geneclust.status, 0) << one.geneclust.err;
  ASSERT_FALSE(one.cv_accuracy.empty()) << one.crossval.err;
  for (const char* threads : {"100000", "2147483647"}) expect_same(one, run_all(threads), threads);
}

TEST(ThreadLimits, ThreadsTheSystemRefusesLeaveTheRunOnFewerThreads) {
  // A user allowed five processes (threads count as processes) asks for eight threads. The
  // limit binds only a user without the right to exceed it, so root runs the programs as
  // nobody.
  std::vector<std::string> prefix;
  if (::geteuid() == 0) {
    if (!test_support::file_exists("/usr/bin/setpriv"))
      GTEST_SKIP() << "setpriv (util-linux) is needed to run as another user under root";
    prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  if (!test_support::file_exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is needed";
  prefix.insert(prefix.end(), {"/usr/bin/prlimit", "--nproc=5"});
  const Outputs one = run_all("1");
  ASSERT_EQ(one.geneclust.status, 0) << one.geneclust.err;
  expect_same(one, run_all("8", prefix), "8 threads under a limit of 5 processes");
}

}  // namespace
