// Valid forms of a table that must read exactly like its plain form: other white space,
// numbers in other notations, a pipe instead of a file, the shortest file its header allows,
// and text after the last label. Both programs must give the plain form's standard output
// and, for geneclust, the same files byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/robustness/bounded_run.hpp"
#include "tests/robustness/fixture_table.hpp"
#include "tests/support/process.hpp"

namespace {

struct Outcome {
  int status = -1;
  std::string out;  // masked elapsed time, input path echo replaced by "<input>"
  std::string err;
  std::map<std::string, std::string> files;  // every file the run left, but the input
};

Outcome run(bool geneclust, const std::string& table, bool piped) {
  test_support::ScratchDir dir;
  robustness::Launch launch{dir.path(), "", piped, false};
  const std::string path = piped ? "/dev/stdin" : "in.txt";
  if (piped)
    launch.input = table;
  else
    test_support::write_file(dir.file("in.txt"), table);
  const auto result = geneclust ? robustness::run_bounded(GENECLUST_PATH, {"-f", path}, launch)
                                : robustness::run_bounded(LOOEVAL_PATH, {path}, launch);
  Outcome outcome;
  outcome.status = result.status;
  outcome.out = test_support::mask_elapsed_time(result.out);
  const std::string echo = "\tFile stem <" + path + ">\n";
  if (geneclust && outcome.out.rfind(echo, 0) == 0)
    outcome.out.replace(0, echo.size(), "\tFile stem <input>\n");
  outcome.err = result.err;
  outcome.files = test_support::read_files(dir.path());
  outcome.files.erase("in.txt");
  return outcome;
}

struct Variant {
  const char* name;
  std::string plain;  // the table in plain form
  std::string variant;
  bool piped = false;
};

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

const std::string plain = robustness::clustered_table;

const std::vector<Variant> variants = {
    {"crlf_line_ends", plain, replace_all(plain, "\n", "\r\n")},
    {"tabs_and_runs_of_blanks", plain, replace_all(replace_all(plain, " ", "\t  "), "\n", " \n\t")},
    {"all_on_one_line", plain, replace_all(plain, "\n", " ")},
    {"through_a_pipe", plain, plain, true},
    {"text_after_last_label", plain, plain + "9 9 9 surplus sample and junk\n"},
    {"other_number_notations", plain,
     "+6 4 +2\n"
     "1e0 15e-1 0x1.4p2 0.25 +1\n"
     "2.0 2.50 1. -1e0 1\n"
     "3 3.5 9 4 0001\n"
     "7 7.5 2 4 2\n"
     "8 8.5 8 -0x2p0 2\n"
     "9 9.5 3 .5 2\n"},
    // Single-character numbers with single separators and no final line end: the
    // smallest file that can hold what the header announces.
    {"exactly_as_long_as_announced", "4 2 2\n1 5 1\n2 3 1\n3 1 2\n4 0 2\n",
     "4 2 2 1 5 1 2 3 1 3 1 2 4 0 2"},
    {"extreme_labels", "4 1 2\n1 -2147483648\n5 2147483647\n3 -2147483648\n6 2147483647\n",
     "4 1 2\n1 -2147483648\n5 +2147483647\n3 -2147483648\n6 2147483647\n"},
};

class ValidVariant : public testing::TestWithParam<Variant> {};

TEST_P(ValidVariant, GeneclustReadsItLikeThePlainForm) {
  const Outcome expected = run(true, GetParam().plain, false);
  ASSERT_EQ(expected.status, 0) << expected.out << expected.err;
  ASSERT_FALSE(expected.files.empty());
  const Outcome actual = run(true, GetParam().variant, GetParam().piped);
  EXPECT_EQ(actual.status, 0);
  EXPECT_EQ(actual.out, expected.out);
  EXPECT_EQ(actual.err, "");
  EXPECT_EQ(actual.files, expected.files);
}

TEST_P(ValidVariant, LooevalReadsItLikeThePlainForm) {
  const Outcome expected = run(false, GetParam().plain, false);
  ASSERT_EQ(expected.status, 0) << expected.out << expected.err;
  ASSERT_EQ(expected.out.rfind("\nAccuracy::\t", 0), 0u) << expected.out;
  const Outcome actual = run(false, GetParam().variant, GetParam().piped);
  EXPECT_EQ(actual.status, 0);
  EXPECT_EQ(actual.out, expected.out);
  EXPECT_EQ(actual.err, "");
}

INSTANTIATE_TEST_SUITE_P(Tables, ValidVariant, testing::ValuesIn(variants),
                         [](const testing::TestParamInfo<Variant>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
