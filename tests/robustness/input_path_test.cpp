// Input paths that cannot be read as a table: each run ends with the input-file error,
// status 1 and one line on standard error naming the path and the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/robustness/bounded_run.hpp"
#include "tests/support/process.hpp"

namespace {

const std::string input_error = "\nError: Error in Input File.\n";

struct BadPath {
  const char* name;
  std::string path;    // relative to the scratch directory, which holds a valid in.txt
  std::string reason;  // the standard-error line after "<program>: "
};

const std::vector<BadPath> bad_paths = {
    {"directory", ".", ".: Is a directory"},
    {"missing_file", "missing.txt", "missing.txt: No such file or directory"},
    {"path_through_a_file", "in.txt/x", "in.txt/x: Not a directory"},
    {"empty_path", "", ": No such file or directory"},
    // Opens, but every read fails (nothing is mapped at address 0), even for root.
    {"read_error", "/proc/self/mem", "/proc/self/mem: Input/output error"},
    {"dash_name_missing", "-x", "-x: No such file or directory"},
};

void expect_refused(const test_support::RunResult& result, const std::string& echo,
                    const std::string& err) {
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, echo + input_error);
  EXPECT_EQ(result.err, err + "\n");
}

class BadPathTest : public testing::TestWithParam<BadPath> {};

TEST_P(BadPathTest, GeneclustRefusesIt) {
  test_support::ScratchDir dir;
  test_support::write_file(dir.file("in.txt"), "2 1 2\n1 1\n2 2\n");
  const auto result = robustness::run_bounded(GENECLUST_PATH, {"-f", GetParam().path},
                                              robustness::in_directory(dir.path()));
  expect_refused(result, "\tFile stem <" + GetParam().path + ">\n",
                 "geneclust: " + GetParam().reason);
  EXPECT_EQ(test_support::list_dir(dir.path()), std::vector<std::string>{"in.txt"});
}

TEST_P(BadPathTest, LooevalRefusesIt) {
  test_support::ScratchDir dir;
  test_support::write_file(dir.file("in.txt"), "2 1 2\n1 1\n2 2\n");
  const auto result = robustness::run_bounded(LOOEVAL_PATH, {GetParam().path},
                                              robustness::in_directory(dir.path()));
  expect_refused(result, "", "looeval: " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Paths, BadPathTest, testing::ValuesIn(bad_paths),
                         [](const testing::TestParamInfo<BadPath>& info) {
                           return std::string(info.param.name);
                         });

TEST(BadPath, UnreadableFileIsRefused) {
  // Root reads any file whatever its mode, so the mode cannot make it unreadable there.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root";
  test_support::ScratchDir dir;
  test_support::write_file(dir.file("in.txt"), "2 1 2\n1 1\n2 2\n");
  ASSERT_EQ(::chmod(dir.file("in.txt").c_str(), 0), 0);
  expect_refused(robustness::run_bounded(GENECLUST_PATH, {"-f", "in.txt"},
                                         robustness::in_directory(dir.path())),
                 "\tFile stem <in.txt>\n", "geneclust: in.txt: Permission denied");
  expect_refused(
      robustness::run_bounded(LOOEVAL_PATH, {"in.txt"}, robustness::in_directory(dir.path())), "",
      "looeval: in.txt: Permission denied");
}

TEST(BadPath, LooevalWithoutArgumentIsRefused) {
  test_support::ScratchDir dir;
  const auto result =
      robustness::run_bounded(LOOEVAL_PATH, {}, robustness::in_directory(dir.path()));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, input_error);
  EXPECT_TRUE(robustness::is_one_printable_line(result.err)) << result.err;
  EXPECT_EQ(result.err.rfind("looeval: ", 0), 0u) << result.err;
}

}  // namespace
