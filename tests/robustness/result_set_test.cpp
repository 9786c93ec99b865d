// The result folder survives faults: a run writes a complete new set of result files or leaves
// the earlier set as it was, never a mix; it never writes through a link or over a non-regular
// file, never over its own input, and never beside another run in the same folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/robustness/bounded_run.hpp"
#include "tests/robustness/fixture_table.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::file_exists;
using test_support::list_dir;
using test_support::read_file;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::write_file;

const std::string output_error = "\nError: Error in Output File.\n";
using Files = std::map<std::string, std::string>;

RunResult geneclust_in(const ScratchDir& dir, const std::string& table) {
  return robustness::run_bounded(GENECLUST_PATH, {"-f", table},
                                 robustness::in_directory(dir.path()));
}

// Every entry of `dir` but the input tables, with the contents of the regular files.
Files results_in(const std::string& dir) {
  Files files;
  for (const std::string& name : list_dir(dir)) {
    if (name.ends_with(".table")) continue;
    struct stat info;
    const std::string path = dir + "/" + name;
    ::lstat(path.c_str(), &info);
    files[name] = S_ISREG(info.st_mode) ? read_file(path) : "<not a regular file>";
  }
  return files;
}

// The result files of a clean run of `table_text` in a folder of its own.
Files clean_results(const std::string& table_text) {
  ScratchDir dir;
  write_file(dir.file("in.table"), table_text);
  const RunResult run = geneclust_in(dir, "in.table");
  EXPECT_EQ(run.status, 0) << run.err;
  return results_in(dir.path());
}

// Four clusters: every kind of result file.
const std::string& small_table() {
  static const std::string text = robustness::clustered_table;
  return text;
}

// Two clusters of two genes each.
const std::string two_cluster_table =
    "4 2 2\n"
    "0 5 1\n"
    "1 7 1\n"
    "2 4 2\n"
    "3 6 2\n";

// A table of noise whose walk takes long enough to be stopped anywhere along it.
const std::string& long_table() {
  static const std::string text = [] {
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, 1.0);
    const int samples = 400, genes = 4000;
    std::string t = std::to_string(samples) + " " + std::to_string(genes) + " 2\n";
    char number[32];
    for (int i = 0; i < samples; ++i) {
      for (int j = 0; j < genes; ++j) {
        std::snprintf(number, sizeof number, "%.4f ", noise(rng));
        t += number;
      }
      t += std::to_string(1 + i % 2) + "\n";
    }
    return t;
  }();
  return text;
}

TEST(ResultSet, ARefusedResultNameStopsTheRunBeforeAnyWork) {
  const struct Case {
    const char* name;
    const char* kind;
  } cases[] = {
      {"RelevanceValues_1.txt", "link to a file"},
      {"finercluster.txt", "link to a file"},
      {"Cluster-1", "link to a file"},
      {"Cluster-4", "link to a file"},
      {"Cluster-50", "link to a file"},
      {"actualgenes.txt", "link to a file"},
      {"meangenes.txt", "link to a file"},
      {"originalgene.txt", "link to a file"},
      {"actualgenes.txt", "dangling link"},
      {"meangenes.txt", "link to /dev/full"},
      {"finercluster.txt", "folder"},
      {"Cluster-2", "named pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " is a " + c.kind);
    ScratchDir dir;
    write_file(dir.file("in.table"), small_table());
    write_file(dir.file("victim.table"), "precious");
    const std::string at = dir.file(c.name);
    const std::string kind = c.kind;
    const int planted = kind == "link to a file"      ? ::symlink("victim.table", at.c_str())
                        : kind == "dangling link"     ? ::symlink("nowhere.table", at.c_str())
                        : kind == "link to /dev/full" ? ::symlink("/dev/full", at.c_str())
                        : kind == "folder"            ? ::mkdir(at.c_str(), 0755)
                                                      : ::mkfifo(at.c_str(), 0644);
    ASSERT_EQ(planted, 0);
    const std::string before = robustness::directory_snapshot(dir.path());

    const RunResult run = geneclust_in(dir, "in.table");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "\tFile stem <in.table>\n" + output_error);
    EXPECT_EQ(run.err.rfind(std::string("geneclust: ") + c.name + ": is not a regular file", 0), 0u)
        << run.err;
    EXPECT_TRUE(robustness::is_one_printable_line(run.err)) << run.err;
    EXPECT_EQ(robustness::directory_snapshot(dir.path()), before);
    EXPECT_FALSE(file_exists(dir.file("nowhere.table")));
  }
}

TEST(ResultSet, TheInputIsNeverAResult) {
  ScratchDir dir;
  const Files first = clean_results(small_table());
  for (const auto& [name, text] : first) write_file(dir.file(name), text);
  // A result table of an earlier run read back as the input, under its own name and through a
  // second name of the same file.
  ASSERT_EQ(::link(dir.file("actualgenes.txt").c_str(), dir.file("again.table").c_str()), 0);
  for (const char* input : {"actualgenes.txt", "again.table"}) {
    SCOPED_TRACE(input);
    const RunResult run = robustness::run_bounded(GENECLUST_PATH, {"-f", input},
                                                  robustness::in_directory(dir.path()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, std::string("\tFile stem <") + input + ">\n" + output_error);
    EXPECT_NE(run.err.find("actualgenes.txt: is the input"), std::string::npos) << run.err;
    EXPECT_EQ(results_in(dir.path()), first);
  }
}

TEST(ResultSet, AnEarlierRunsSurplusClusterFilesAreRemoved) {
  ScratchDir dir;
  for (const auto& [name, text] : clean_results(small_table())) write_file(dir.file(name), text);
  // Files of the same look that no run writes are the user's own and stay.
  for (const char* own : {"Cluster-51", "Cluster-07", "Cluster-0", "Cluster-x", "notes.txt"})
    write_file(dir.file(own), own);
  write_file(dir.file("in.table"), two_cluster_table);

  const RunResult run = geneclust_in(dir, "in.table");
  ASSERT_EQ(run.status, 0) << run.err;
  Files expected = clean_results(two_cluster_table);
  for (const char* own : {"Cluster-51", "Cluster-07", "Cluster-0", "Cluster-x", "notes.txt"})
    expected[own] = own;
  EXPECT_EQ(results_in(dir.path()), expected);
}

TEST(ResultSet, ALargeButFiniteGeneIsRefusedNotNulled) {
  ScratchDir dir;
  write_file(dir.file("in.table"), "4 1 2\n1e200 1\n-1e200 2\n3e200 1\n2 2\n");
  const RunResult run = geneclust_in(dir, "in.table");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "\tFile stem <in.table>\n\nError: Error in Input File.\n");
  EXPECT_EQ(run.err,
            "geneclust: gene 1: its values are too large to normalise (their mean or deviation "
            "is beyond the range of double precision)\n");
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"in.table"});
}

// Whether `pid` holds a lock taken with flock.
bool holds_folder_lock(int pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string owner = " " + std::to_string(pid) + " ";
  while (std::getline(locks, line))
    if (line.find("FLOCK") != std::string::npos && line.find(owner) != std::string::npos)
      return true;
  return false;
}

TEST(ResultSet, ASecondRunInTheSameFolderStopsAtOnce) {
  ScratchDir dir;
  write_file(dir.file("long.table"), long_table());
  write_file(dir.file("small.table"), small_table());
  test_support::RunningProgram first({GENECLUST_PATH, "-f", "long.table"},
                                     test_support::in_dir(dir.path()));
  for (int tries = 0; !holds_folder_lock(first.pid()) && tries < 2000; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(holds_folder_lock(first.pid())) << "the first run never locked its folder";

  const RunResult second = geneclust_in(dir, "small.table");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "\tFile stem <small.table>\n" + output_error);
  EXPECT_EQ(second.err,
            "geneclust: the current folder: another run is writing its results there\n");

  const RunResult done = first.wait();
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(results_in(dir.path()), clean_results(long_table()));
}

// The order in which a run puts its files in place: the ranking last.
std::vector<std::string> rename_order(const Files& set) {
  std::vector<std::string> order = {"finercluster.txt"};
  for (int n = 1; set.count("Cluster-" + std::to_string(n)); ++n)
    order.push_back("Cluster-" + std::to_string(n));
  for (const char* name :
       {"actualgenes.txt", "meangenes.txt", "originalgene.txt", "RelevanceValues_1.txt"})
    order.push_back(name);
  return order;
}

// Empty when `now` is the earlier set or the new one, or, after a stop that no handler saw, a
// staging folder beside either, or the moment of the renames: the first files of the rename
// order new and the rest old, with the staging folder still there. Otherwise what is wrong.
std::string judge_folder(Files now, const Files& earlier, const Files& fresh, bool uncatchable) {
  bool staging = false;
  for (auto it = now.begin(); it != now.end();) {
    if (it->first.starts_with(".incomplete-results-")) {
      staging = true;
      it = now.erase(it);
    } else {
      ++it;
    }
  }
  if (staging && !uncatchable) return "a staging folder was left behind";
  if (now == earlier || now == fresh) return "";
  if (!uncatchable) return "the folder mixes two runs";
  const std::vector<std::string> order = rename_order(fresh);
  for (std::size_t renamed = 1; renamed < order.size(); ++renamed) {
    Files state = earlier;
    for (std::size_t i = 0; i < renamed; ++i) state[order[i]] = fresh.at(order[i]);
    if (state == now) return staging ? "" : "renames were under way but no staging folder is left";
  }
  return "the folder mixes two runs outside the renames";
}

TEST(ResultSet, AStoppedRunLeavesTheEarlierSetOrTheNewOne) {
  const Files earlier = clean_results(small_table());
  const Files fresh = clean_results(long_table());
  ASSERT_GT(fresh.size(), earlier.size());

  // How long a whole run takes here, so that the stops fall along all of it.
  ScratchDir timing;
  write_file(timing.file("long.table"), long_table());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(geneclust_in(timing, "long.table").status, 0);
  const auto whole = std::chrono::steady_clock::now() - start;

  const int stops[] = {SIGTERM, SIGINT, SIGHUP,  SIGKILL, SIGTERM,
                       SIGKILL, SIGINT, SIGKILL, SIGTERM, SIGKILL};
  for (int point = 0; point < 10; ++point) {
    const int stop = stops[point];
    SCOPED_TRACE("stop point " + std::to_string(point) + ", signal " + std::to_string(stop));
    ScratchDir dir;
    for (const auto& [name, text] : earlier) write_file(dir.file(name), text);
    write_file(dir.file("long.table"), long_table());
    test_support::RunningProgram run({GENECLUST_PATH, "-f", "long.table"},
                                     test_support::in_dir(dir.path()));
    std::this_thread::sleep_for(whole * (point + 1) / 10);
    run.send(stop);
    const RunResult result = run.wait();
    if (result.status != 0) {
      EXPECT_EQ(result.status, 128 + stop) << result.err;
    }
    EXPECT_EQ(judge_folder(results_in(dir.path()), earlier, fresh, stop == SIGKILL), "");
  }
}

TEST(ResultSet, AFullDiskLeavesTheEarlierSet) {
  const Files earlier = clean_results(small_table());
  ScratchDir dir;
  for (const auto& [name, text] : earlier) write_file(dir.file(name), text);
  write_file(dir.file("long.table"), long_table());
  // A file size limit of one block: the first large result file is cut short.
  const RunResult run = test_support::run_program(
      {"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" -f long.table", GENECLUST_PATH},
      test_support::in_dir(dir.path()));
  EXPECT_EQ(run.status, 128 + SIGXFSZ) << run.err;
  EXPECT_EQ(results_in(dir.path()), earlier);
}

// A folder put at a final name after the checks and before the commit: the run reads its
// table from a named pipe, so the test plants the folder while the run waits for the table.
TEST(ResultSet, AFolderPlantedAtAFinalNameMeanwhileStopsTheCommitBeforeAnyChange) {
  const Files earlier = clean_results(small_table());
  // The new set has two clusters, so its files all differ from the earlier set's four.
  for (const char* planted : {"finercluster.txt", "Cluster-2", "RelevanceValues_1.txt"}) {
    SCOPED_TRACE(planted);
    ScratchDir dir;
    for (const auto& [name, text] : earlier) write_file(dir.file(name), text);
    ASSERT_EQ(::mkfifo(dir.file("pipe.table").c_str(), 0644), 0);
    test_support::RunningProgram run({GENECLUST_PATH, "-f", "pipe.table"},
                                     test_support::in_dir(dir.path()));
    // Opening the pipe for writing waits for the run to open it: its checks are done then.
    const int fd = ::open(dir.file("pipe.table").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::unlink(dir.file(planted).c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file(planted).c_str(), 0755), 0);
    ASSERT_EQ(::write(fd, two_cluster_table.data(), two_cluster_table.size()),
              static_cast<ssize_t>(two_cluster_table.size()));
    ::close(fd);
    const RunResult result = run.wait();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind(std::string("geneclust: ") + planted + ": is not a regular file", 0),
              0u)
        << result.err;
    ASSERT_EQ(::rmdir(dir.file(planted).c_str()), 0);
    write_file(dir.file(planted), earlier.at(planted));
    ::unlink(dir.file("pipe.table").c_str());
    EXPECT_EQ(results_in(dir.path()), earlier);
  }
}

// Standard output itself on a full device: the fault can only be told on standard error.
TEST(ResultSet, FullStandardOutputIsReported) {
  for (const bool gc : {true, false}) {
    ScratchDir dir;
    write_file(dir.file("in.table"), small_table());
    robustness::Launch launch{dir.path(), "", false, true};
    const auto result = gc ? robustness::run_bounded(GENECLUST_PATH, {"-f", "in.table"}, launch)
                           : robustness::run_bounded(LOOEVAL_PATH, {"in.table"}, launch);
    const std::string program = gc ? "geneclust" : "looeval";
    EXPECT_EQ(result.status, 1) << program;
    EXPECT_EQ(result.err, program + ": standard output: No space left on device\n");
  }
}

}  // namespace
