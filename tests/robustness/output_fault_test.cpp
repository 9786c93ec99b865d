// Output that cannot be written: each of geneclust's result names taken by a directory, a
// result name linked to a full device, and standard output on a full device. The run must
// report the file and exit 1; the files finished before the fault stay complete, and none
// is created after it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "tests/robustness/bounded_run.hpp"
#include "tests/robustness/fixture_table.hpp"
#include "tests/support/process.hpp"

namespace {

const std::string output_error = "\nError: Error in Output File.\n";
const std::string elapsed_line = "\nTOTAL TIME REQUIRED=# millisec\n";

// The result files of a clean run of the fixture, by name, and its masked standard output.
struct CleanRun {
  std::map<std::string, std::string> files;
  std::string out;
  int status = -1;
};

const CleanRun& clean_run() {
  static const CleanRun run = [] {
    test_support::ScratchDir dir;
    test_support::write_file(dir.file("in.txt"), robustness::clustered_table);
    const auto result = robustness::run_bounded(GENECLUST_PATH, {"-f", "in.txt"},
                                                robustness::in_directory(dir.path()));
    CleanRun clean;
    clean.status = result.status;
    clean.out = test_support::mask_elapsed_time(result.out);
    clean.files = test_support::read_files(dir.path());
    clean.files.erase("in.txt");
    return clean;
  }();
  return run;
}

TEST(OutputFault, CleanRunWritesEveryKindOfFile) {
  const CleanRun& clean = clean_run();
  EXPECT_EQ(clean.status, 0);
  for (const char* name : {"RelevanceValues_1.txt", "finercluster.txt", "Cluster-1", "Cluster-4",
                           "actualgenes.txt", "meangenes.txt", "originalgene.txt"})
    EXPECT_EQ(clean.files.count(name), 1u) << name;
  ASSERT_GE(clean.out.size(), elapsed_line.size());
  EXPECT_EQ(clean.out.substr(clean.out.size() - elapsed_line.size()), elapsed_line);
}

struct BlockedName {
  const char* name;                   // taken in advance by a directory or a link
  std::vector<std::string> complete;  // finished before the fault: as in the clean run
  std::vector<std::string> absent;    // created only after the fault
  std::string reason;
};

const std::vector<std::string> all_clusters = {"Cluster-1", "Cluster-2", "Cluster-3", "Cluster-4"};
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<BlockedName> blocked_by_directory = {
    {"RelevanceValues_1.txt",
     {},
     plus({"finercluster.txt", "actualgenes.txt", "meangenes.txt", "originalgene.txt"},
          all_clusters),
     "Is a directory"},
    {"finercluster.txt",
     {"RelevanceValues_1.txt"},
     plus({"actualgenes.txt", "meangenes.txt", "originalgene.txt"}, all_clusters),
     "Is a directory"},
    {"Cluster-1",
     {"RelevanceValues_1.txt"},
     {"Cluster-2", "Cluster-3", "Cluster-4", "actualgenes.txt", "meangenes.txt",
      "originalgene.txt"},
     "Is a directory"},
    {"actualgenes.txt",
     plus({"RelevanceValues_1.txt", "finercluster.txt"}, all_clusters),
     {"meangenes.txt", "originalgene.txt"},
     "Is a directory"},
    {"meangenes.txt",
     plus({"RelevanceValues_1.txt", "finercluster.txt", "actualgenes.txt"}, all_clusters),
     {"originalgene.txt"},
     "Is a directory"},
    {"originalgene.txt",
     plus({"RelevanceValues_1.txt", "finercluster.txt", "actualgenes.txt", "meangenes.txt"},
          all_clusters),
     {},
     "Is a directory"},
};

const std::vector<BlockedName> linked_to_full_device = {
    // The write fails when the buffer drains, at the latest when the file is closed after
    // the cluster files, so those are not checked.
    {"finercluster.txt",
     {"RelevanceValues_1.txt"},
     {"actualgenes.txt", "meangenes.txt", "originalgene.txt"},
     "No space left on device"},
    {"meangenes.txt",
     plus({"RelevanceValues_1.txt", "finercluster.txt", "actualgenes.txt"}, all_clusters),
     {"originalgene.txt"},
     "No space left on device"},
};

void check_blocked(const BlockedName& blocked, const test_support::ScratchDir& dir) {
  const auto result = robustness::run_bounded(GENECLUST_PATH, {"-f", "in.txt"},
                                              robustness::in_directory(dir.path()));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, std::string("geneclust: ") + blocked.name + ": " + blocked.reason + "\n");

  // Standard output is the clean run's up to the fault, then the error.
  const std::string& clean_out = clean_run().out;
  ASSERT_GE(result.out.size(), output_error.size()) << result.out;
  const std::size_t before = result.out.size() - output_error.size();
  EXPECT_EQ(result.out.substr(before), output_error);
  EXPECT_EQ(clean_out.compare(0, before, result.out, 0, before), 0) << result.out;
  EXPECT_LE(before, clean_out.size() - elapsed_line.size()) << result.out;

  for (const auto& name : blocked.complete)
    EXPECT_EQ(test_support::read_file_if_exists(dir.file(name)), clean_run().files.at(name))
        << name;
  for (const auto& name : blocked.absent)
    EXPECT_FALSE(test_support::file_exists(dir.file(name))) << name;
}

class BlockedByDirectory : public testing::TestWithParam<BlockedName> {};

TEST_P(BlockedByDirectory, IsReportedAndNothingFollows) {
  test_support::ScratchDir dir;
  test_support::write_file(dir.file("in.txt"), robustness::clustered_table);
  ASSERT_EQ(::mkdir(dir.file(GetParam().name).c_str(), 0755), 0);
  check_blocked(GetParam(), dir);
  EXPECT_EQ(test_support::list_dir(dir.file(GetParam().name)), std::vector<std::string>{});
}

class LinkedToFullDevice : public testing::TestWithParam<BlockedName> {};

TEST_P(LinkedToFullDevice, IsReportedAndNothingFollows) {
  test_support::ScratchDir dir;
  test_support::write_file(dir.file("in.txt"), robustness::clustered_table);
  ASSERT_EQ(::symlink("/dev/full", dir.file(GetParam().name).c_str()), 0);
  check_blocked(GetParam(), dir);
}

std::string file_case_name(const testing::TestParamInfo<BlockedName>& info) {
  std::string name;
  for (char c : std::string(info.param.name))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Geneclust, BlockedByDirectory, testing::ValuesIn(blocked_by_directory),
                         file_case_name);
INSTANTIATE_TEST_SUITE_P(Geneclust, LinkedToFullDevice, testing::ValuesIn(linked_to_full_device),
                         file_case_name);

// Standard output itself on a full device: the fault can only be told on standard error.
TEST(OutputFault, FullStandardOutputIsReported) {
  for (const bool gc : {true, false}) {
    test_support::ScratchDir dir;
    test_support::write_file(dir.file("in.txt"), robustness::clustered_table);
    robustness::Launch launch{dir.path(), "", false, true};
    const auto result = gc ? robustness::run_bounded(GENECLUST_PATH, {"-f", "in.txt"}, launch)
                           : robustness::run_bounded(LOOEVAL_PATH, {"in.txt"}, launch);
    const std::string program = gc ? "geneclust" : "looeval";
    EXPECT_EQ(result.status, 1) << program;
    EXPECT_EQ(result.err, program + ": standard output: No space left on device\n");
  }
}

}  // namespace
