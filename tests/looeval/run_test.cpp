// The built looeval end to end: accuracy lines, statuses and diagnostics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/looeval/plain_forms.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::in_dir;
using test_support::run_program;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::write_file;

const std::string input_error = "\nError: Error in Input File.\n";
const std::string program_error = "\nError: Error in Program.\n";

RunResult run_on_table(const std::string& table) {
  ScratchDir dir;
  write_file(dir.file("table.txt"), table);
  return run_program({LOOEVAL_PATH, dir.file("table.txt")}, in_dir(dir.path()));
}

// 1491 samples without features: every distance is 0, nothing is exchanged, so every vote
// goes to the first K = 38 training samples. With the 29 samples of class 2 at the end,
// every sample is predicted as class 1: 1462 right.
std::string table_of_1462_right_in_1491() {
  std::string table = "1491 0 2\n";
  for (int i = 0; i < 1491; ++i) table += i < 1462 ? "1\n" : "2\n";
  return table;
}

TEST(LooevalRun, PrintsTheAccuracy) {
  struct Case {
    const char* what;
    std::string table;
    std::string accuracy;
  };
  const Case cases[] = {
      {"one sample: the first symbol, its own label", "1 2 1\n0.5 0.25 4\n", "100.00"},
      {"two samples, each predicted as the other", "2 1 2\n0 1\n1 2\n", " 0.00"},
      // Single precision: 146200f / 1491f rounds up to 98.0550003, double gives 98.05499.
      {"single-precision arithmetic", table_of_1462_right_in_1491(), "98.06"},
      // K = 1. The sample at 10 is nearest to those at 0 (label -7), every other sample to
      // one of its own label: 3 of 4 right.
      {"labels of any values", "4 1 2\n0 -7\n0 -7\n10 100000\n30 100000\n", "75.00"},
      {"one line, carriage returns", "4 1 2 0 -7\r\n0 -7 10 100000\r\n30 100000", "75.00"},
      {"surplus text after the last label", "2 1 2\n0 1\n1 2\n3 1 garbage", " 0.00"},
  };
  for (const Case& c : cases) {
    const RunResult r = run_on_table(c.table);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, "\nAccuracy::\t" + c.accuracy + "\n") << c.what;
  }
}

TEST(LooevalRun, RefusesAWrongClassCount) {
  const char* tables[] = {
      "3 1 3\n0 1\n1 2\n2 1\n",  // two labels, three declared
      "2 1 1\n0 1\n1 2\n",       // two labels, one declared
      "1 1 0\n0 1\n",            // C = 0 always fails
      "1 1 -2000000000\n0 1\n",
      "1 1 2000000000\n0 1\n",  // nothing may be sized by C
  };
  for (const char* table : tables) {
    const RunResult r = run_on_table(table);
    EXPECT_EQ(r.status, 1) << table;
    EXPECT_EQ(r.out, program_error) << table;
  }
}

TEST(LooevalRun, HeaderCountsStopWithTheAllocationDiagnostic) {
  struct Case {
    const char* table;
    const char* condition;
  };
  const Case cases[] = {
      {"0 3 2\n", "data!=((void *)0)"},  // the training set would have -1 samples
      {"0 0 1\n", "data!=((void *)0)"},
      {"-1 3 2\n1 2 3 1\n", "data!=((void *)0)"},
      {"2 -1 2\n1 1\n", "data[i]!=((void *)0)"},
  };
  for (const Case& c : cases) {
    const RunResult r = run_on_table(c.table);
    EXPECT_NE(r.status, 0) << c.table;
    EXPECT_EQ(r.out, "") << c.table;
    EXPECT_NE(r.err.find("floatdataallocation"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.condition), std::string::npos) << r.err;
  }
}

TEST(LooevalRun, InputFileErrors) {
  ScratchDir dir;
  write_file(dir.file("short.txt"), "2 1 2\n0 1\n1\n");
  write_file(dir.file("word.txt"), "2 1 2\n0 1\nx 2\n");
  const std::vector<std::vector<std::string>> commands = {
      {LOOEVAL_PATH},
      {LOOEVAL_PATH, dir.file("missing.txt")},
      {LOOEVAL_PATH, "-h"},  // a file name, not an option
      {LOOEVAL_PATH, dir.path()},
      {LOOEVAL_PATH, dir.file("short.txt")},
      {LOOEVAL_PATH, dir.file("word.txt")},
  };
  for (const auto& command : commands) {
    const RunResult r = run_program(command, in_dir(dir.path()));
    EXPECT_EQ(r.status, 1) << command.back();
    EXPECT_EQ(r.out, input_error) << command.back();
  }
}

// 300 samples of quarter-integer values (exact in text and in float), so that many distances
// tie, with a few NaNs; three classes.
TEST(LooevalRun, PrintsTheSameBytesOnOneThreadAndOnFour) {
  std::mt19937 rng(11);
  const int n = 300;
  const int m = 4;
  std::vector<std::vector<float>> rows(n, std::vector<float>(m));
  std::vector<int> labels(n);
  std::string table = std::to_string(n) + " " + std::to_string(m) + " 3\n";
  for (int i = 0; i < n; ++i) {
    for (float& x : rows[i]) {
      x = rng() % 40 == 0 ? NAN : static_cast<float>(rng() % 12) / 4.0f;
      char text[32];
      std::snprintf(text, sizeof text, "%g ", static_cast<double>(x));
      table += text;
    }
    labels[i] = 1 + static_cast<int>(rng() % 3);
    table += std::to_string(labels[i]) + "\n";
  }
  std::vector<int> symbols;  // in order of first appearance
  for (int label : labels)
    if (std::find(symbols.begin(), symbols.end(), label) == symbols.end()) symbols.push_back(label);
  const int correct = plain::leave_one_out(rows, labels, symbols, m);
  char accuracy[32];
  std::snprintf(accuracy, sizeof accuracy, "%5.2f",
                static_cast<double>(static_cast<float>(correct) * 100.0f / static_cast<float>(n)));
  ScratchDir dir;
  write_file(dir.file("table.txt"), table);
  // One thread, two, four, more than the tasks of a round, and the affinity mask when the value
  // is not a count.
  for (const char* threads : {"1", "2", "4", "40", "none"}) {
    test_support::RunOptions options = in_dir(dir.path());
    options.env["OMP_NUM_THREADS"] = threads;
    options.env["OMP_DYNAMIC"] = "false";  // a small table too on every thread
    const RunResult r = run_program({LOOEVAL_PATH, dir.file("table.txt")}, options);
    EXPECT_EQ(r.status, 0) << threads << ": " << r.err;
    EXPECT_EQ(r.out, "\nAccuracy::\t" + std::string(accuracy) + "\n")
        << "OMP_NUM_THREADS=" << threads;
  }
}

TEST(LooevalRun, TakesADashedArgumentAsAFileAndIgnoresTheRest) {
  ScratchDir dir;
  write_file(dir.file("-t"), "1 1 1\n3 9\n");
  const RunResult r = run_program({LOOEVAL_PATH, "-t", "--help", "other"}, in_dir(dir.path()));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\nAccuracy::\t100.00\n");
}

// --help and --version as the first argument print on standard output with status 0; as
// any later argument they are ignored like every other, and ./--help names a table.
TEST(LooevalRun, HelpAndVersionAsTheFirstArgument) {
  ScratchDir dir;
  const RunResult help = run_program({LOOEVAL_PATH, "--help"}, in_dir(dir.path()));
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: looeval FILE\n", 0), 0u) << help.out;
  for (const char* part : {"--version", "OMP_NUM_THREADS", "standard input"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(run_program({LOOEVAL_PATH, "--help", "--version"}, in_dir(dir.path())).out, help.out);

  const RunResult version = run_program({LOOEVAL_PATH, "--version", "x"}, in_dir(dir.path()));
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("looeval ") + EXPECTED_VERSION + "\n");
  EXPECT_EQ(version.err, "");

  write_file(dir.file("--help"), "1 1 1\n3 9\n");
  const RunResult table = run_program({LOOEVAL_PATH, "./--help"}, in_dir(dir.path()));
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out, "\nAccuracy::\t100.00\n");
}

// One class: every vote is that label, the accuracy line is as before, and one warning line on
// standard error says what the figure is worth. Two classes, or a wrong class count, warn not.
TEST(LooevalRun, WarnsAboutASingleClass) {
  ScratchDir dir;
  write_file(dir.file("one.txt"), "3 1 1\n0 4\n1 4\n2 4\n");
  const RunResult r = run_program({LOOEVAL_PATH, "one.txt"}, in_dir(dir.path()));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\nAccuracy::\t100.00\n");
  EXPECT_EQ(r.err,
            "looeval: one.txt: warning: every sample has the same label, so the result says "
            "nothing about separating classes\n");

  const RunResult from_stdin = run_program({LOOEVAL_PATH, "-"}, {dir.path(), "1 1 1\n0 4\n", {}});
  EXPECT_EQ(from_stdin.out, "\nAccuracy::\t100.00\n");
  EXPECT_EQ(from_stdin.err.rfind("looeval: standard input: warning: ", 0), 0u) << from_stdin.err;

  EXPECT_EQ(run_on_table("2 1 2\n0 1\n1 2\n").err, "");
  const RunResult wrong_count = run_on_table("2 1 2\n0 4\n1 4\n");
  EXPECT_EQ(wrong_count.out, program_error);
  EXPECT_EQ(wrong_count.err.find("warning"), std::string::npos) << wrong_count.err;
}

}  // namespace
