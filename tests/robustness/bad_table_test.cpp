// Malformed, truncated, out-of-range and inconsistent tables, given to both programs. Each
// run must end with its message, status and one clear line on standard error, and leave the
// working directory exactly as it was (a result file of an earlier run included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/robustness/bounded_run.hpp"
#include "tests/support/process.hpp"

namespace {

using namespace std::string_literals;

const std::string input_error = "\nError: Error in Input File.\n";
const std::string program_error = "\nError: Error in Program.\n";
const std::string rhepm_error = "\nError: Error in RHEPM Computation.\n";

using Fragments = std::vector<std::string>;

// What one program does with a table. `out` is standard output after geneclust's echo of
// the input path. Standard error is one line that starts with "<program>: " and, when
// `names_input`, the input path and ": ", and holds each of the `err` fragments; no
// fragments means standard error stays empty.
struct Expect {
  int status;
  std::string out;
  Fragments err;
  bool names_input;
};

Expect refused(Fragments err) {
  return {1, input_error, std::move(err), true};
}
Expect stopped(const std::string& message, Fragments err) {
  return {1, message, std::move(err), false};
}
Expect scored(const std::string& accuracy) {
  return {0, "\nAccuracy::\t" + accuracy + "\n", {}, false};
}

struct BadTable {
  const char* name;
  std::string table;
  Expect geneclust;
  Expect looeval;
  bool piped = false;  // read through `-f /dev/stdin` from a pipe
};

// The allocation diagnostic of a row matrix.
Fragments allocation(const char* routine, const char* condition) {
  return {std::string(routine) + ": Assertion `" + condition + "' failed"};
}
const Fragments class_mismatch_2_3 = {"declares 2 classes", "3 distinct values"};

// Four samples of one gene whose class-2 sample 2 holds `odd`. In looeval the held-out
// sample 1 (value 0) sees distances [d, 10, 1] to samples 2, 3 and 4; sample 3 (10) sees
// [10, d, 9]; sample 4 (1) sees [1, d, 9]; sample 2 sees four distances d' to the others.
// K = 1. With d = d' = NaN no comparison holds: only sample 4 is right (25.00). With an
// infinite d = d' = inf the exchange sort moves inf behind the finite distances: samples 1
// and 4 are right (50.00). geneclust normalises the gene to NaN throughout and stops.
std::string four_samples_with(const std::string& odd) {
  return "4 1 2\n0 1\n" + odd + " 2\n10 2\n1 1\n";
}

BadTable for_both(const char* name, std::string table, const Expect& expect, bool piped = false) {
  return {name, std::move(table), expect, expect, piped};
}

const std::vector<BadTable> bad_tables = {
    for_both("empty_file", "",
             refused({"header: expected the number of samples", "found the end of the file"})),
    for_both("header_only", "3 2 2\n", refused({"header announces 3 samples of 2 values"})),
    for_both("header_only_through_pipe", "3 2 2\n",
             refused({"sample 1: expected value 1 of 2", "found the end of the file"}), true),
    for_both("header_non_number", "2 two 2\n1 1\n2 2\n",
             refused({"expected the number of genes", "found 'two'"})),
    for_both("header_count_fraction", "2.5 1 2\n1 1\n2 2\n",
             refused({"expected the number of samples", "found '2.5'"})),
    for_both("header_count_beyond_32_bits", "4294967298 1 2\n1 1\n2 2\n",
             refused({"expected the number of samples", "found '4294967298'"})),
    for_both("ends_inside_value_row", "2 2 2\n1.0000 2.0000 1\n3.0000",
             refused({"sample 2: expected value 2 of 2", "found the end of the file"})),
    for_both("ends_before_label", "2 2 2\n1.0000 2.0000 1\n3.0000 4.0000\n",
             refused({"sample 2: expected the class label", "found the end of the file"})),
    for_both("ends_inside_number", "2 2 2\n1.0000 2.0000 1\n3.0000 4.5e",
             refused({"sample 2: expected value 2 of 2", "found '4.5e'"})),
    for_both("label_with_fraction", "2 1 2\n1.5 2.0\n2.5 1\n",
             refused({"sample 1: expected the class label", "found '2.0'"})),
    for_both("label_with_exponent", "2 1 2\n1.5 1e3\n2.5 1\n",
             refused({"sample 1: expected the class label", "found '1e3'"})),
    for_both("label_word", "2 1 2\n1.5 1\n2.5 x\n",
             refused({"sample 2: expected the class label", "found 'x'"})),
    for_both("label_above_32_bits", "2 1 2\n1.5 2147483648\n2.5 1\n",
             refused({"sample 1: expected the class label", "found '2147483648'"})),
    for_both("label_below_32_bits", "2 1 2\n1.5 1\n2.5 -2147483649\n",
             refused({"sample 2: expected the class label", "found '-2147483649'"})),
    for_both("value_decimal_comma", "2 1 2\n1,5 1\n2.5 2\n",
             refused({"sample 1: expected value 1 of 1", "found '1,5'"})),
    for_both("value_double_sign", "2 1 2\n1.5 1\n--1 2\n",
             refused({"sample 2: expected value 1 of 1", "found '--1'"})),
    for_both("value_bare_hex_prefix", "2 1 2\n0x 1\n2.5 2\n",
             refused({"sample 1: expected value 1 of 1", "found '0x'"})),
    for_both("value_lone_minus", "2 1 2\n1.5 1\n- 2\n",
             refused({"sample 2: expected value 1 of 1", "found '-'"})),
    for_both("value_with_nul_byte", "2 1 2\n1\0 1\n2.5 2\n"s,
             refused({"sample 1: expected value 1 of 1", "found '1\\x00'"})),
    for_both("binary_junk", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe"s,
             refused({"expected the number of samples", "found '\\x89PNG'"})),
    // Counts: N = 0 leaves looeval no training matrix (N - 1 rows); M = 0 is a valid table
    // for looeval: every distance is 0, so each vote goes to the first training sample.
    {"no_samples", "0 3 2\n", refused({"no samples"}),
     stopped("", allocation("floatdataallocation", "data!=((void *)0)"))},
    // Also the fuzzer's first finding: reading a table without genes stepped a null pointer.
    {"no_genes", "3 0 2\n1 2 1\n", refused({"no genes"}), scored("33.33")},
    {"negative_samples", "-3 2 2\n1 2 1\n",
     stopped("", allocation("realarray_allocation", "data!=((void *)0)")),
     stopped("", allocation("floatdataallocation", "data!=((void *)0)"))},
    {"negative_genes", "3 -2 2\n1 2 1\n",
     stopped("", allocation("realarray_allocation", "data[i]!=((void *)0)")),
     stopped("", allocation("floatdataallocation", "data[i]!=((void *)0)"))},
    for_both("billion_squared_in_small_file", "1000000000 1000000000 2\n1 1\n",
             refused({"header announces 1000000000 samples of 1000000000 values"})),
    // Through a pipe the size is unknown: the value matrix cannot be had.
    {"billion_squared_through_pipe", "1000000000 1000000000 2\n1 1\n",
     stopped("", allocation("realarray_allocation", "data[i]!=((void *)0)")),
     stopped("", allocation("floatdataallocation", "data[i]!=((void *)0)")), true},
    // Class counts.
    for_both("zero_classes", "2 1 0\n1.5 1\n2.5 2\n",
             stopped(program_error, {"declares 0 classes"})),
    for_both("negative_classes", "2 1 -1\n1.5 1\n2.5 2\n",
             stopped(program_error, {"declares -1 classes"})),
    for_both("more_labels_than_classes", "3 1 2\n1.5 1\n2.5 2\n3.5 3\n",
             stopped(program_error, class_mismatch_2_3)),
    for_both("fewer_labels_than_classes", "2 1 3\n1.5 1\n2.5 2\n",
             stopped(program_error, {"declares 3 classes", "2 distinct values"})),
    // Values that are not finite.
    {"nan_value", four_samples_with("nan"), stopped(rhepm_error, {"no class interval"}),
     scored("25.00")},
    {"inf_value", four_samples_with("inf"), stopped(rhepm_error, {"no class interval"}),
     scored("50.00")},
    {"minus_inf_value", four_samples_with("-inf"), stopped(rhepm_error, {"no class interval"}),
     scored("50.00")},
    {"overflowing_value", four_samples_with("1e400"), stopped(rhepm_error, {"no class interval"}),
     scored("50.00")},
};

enum class Program { geneclust, looeval };

struct Run {
  Program program;
  const BadTable* table;
};

void check_run(const Run& run) {
  const BadTable& bad = *run.table;
  const bool gc = run.program == Program::geneclust;
  const Expect& expect = gc ? bad.geneclust : bad.looeval;
  const std::string path = bad.piped ? "/dev/stdin" : "in.txt";

  test_support::ScratchDir dir;
  robustness::Launch launch{dir.path(), "", bad.piped, false};
  if (bad.piped)
    launch.input = bad.table;
  else
    test_support::write_file(dir.file("in.txt"), bad.table);
  // A result of an earlier run that an input error must leave alone.
  test_support::write_file(dir.file("RelevanceValues_1.txt"), "1\t0.500000\n");
  const std::string before = robustness::directory_snapshot(dir.path());

  const auto result = gc ? robustness::run_bounded(GENECLUST_PATH, {"-f", path}, launch)
                         : robustness::run_bounded(LOOEVAL_PATH, {path}, launch);

  const std::string echo = gc ? "\tFile stem <" + path + ">\n" : "";
  EXPECT_EQ(result.status, expect.status);
  EXPECT_EQ(result.out, echo + expect.out);
  if (expect.err.empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    const std::string lead =
        std::string(gc ? "geneclust" : "looeval") + ": " + (expect.names_input ? path + ": " : "");
    EXPECT_EQ(result.err.rfind(lead, 0), 0u) << result.err;
    for (const auto& fragment : expect.err)
      EXPECT_NE(result.err.find(fragment, lead.size()), std::string::npos)
          << "no '" << fragment << "' in " << result.err;
    EXPECT_TRUE(robustness::is_one_printable_line(result.err)) << result.err;
  }
  EXPECT_EQ(robustness::directory_snapshot(dir.path()), before);
}

void PrintTo(const Run& run, std::ostream* os) {
  *os << (run.program == Program::geneclust ? "geneclust on " : "looeval on ") << run.table->name;
}

class BadTableTest : public testing::TestWithParam<Run> {};

TEST_P(BadTableTest, EndsWithItsMessageStatusAndNoOutput) {
  check_run(GetParam());
}

std::vector<Run> all_runs() {
  std::vector<Run> runs;
  for (const auto& table : bad_tables) {
    runs.push_back({Program::geneclust, &table});
    runs.push_back({Program::looeval, &table});
  }
  return runs;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, BadTableTest, testing::ValuesIn(all_runs()),
                         [](const testing::TestParamInfo<Run>& info) {
                           return std::string(info.param.program == Program::geneclust
                                                  ? "geneclust_"
                                                  : "looeval_") +
                                  info.param.table->name;
                         });

}  // namespace
