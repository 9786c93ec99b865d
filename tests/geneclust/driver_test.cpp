// The geneclust driver end to end: options and their echo lines, the usage, refused input
// tables with their messages and statuses, and runs that must not differ.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using test_support::RunResult;

const std::string usage = "f:\tInput File\nt:\tThreshold Value\nh:\tHelp\n";
const std::string input_error = "\nError: Error in Input File.\n";
// Four samples, two genes, two classes: a table every stage of the run accepts.
const std::string valid_table = "4 2 2\n0.0 0.0 1\n2.0 0.0 1\n1.0 1.0 2\n3.0 1.0 2\n";

struct Outcome {
  RunResult result;
  std::map<std::string, std::string> files;  // every file the run left, but table.txt
};

// Runs geneclust with `args` in a fresh directory holding `table` as table.txt.
Outcome run_geneclust(const std::vector<std::string>& args, const std::string& table = valid_table,
                      const test_support::RunOptions& extra = {}) {
  test_support::ScratchDir dir;
  test_support::write_file(dir.file("table.txt"), table);
  std::vector<std::string> argv = {GENECLUST_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  test_support::RunOptions options = extra;
  options.cwd = dir.path();
  Outcome outcome{test_support::run_program(argv, options), test_support::read_files(dir.path())};
  outcome.files.erase("table.txt");
  return outcome;
}

std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& arg : args) text += " [" + arg + "]";
  return text;
}

// True when `out` ends with "\nTOTAL TIME REQUIRED=<digits> millisec\n".
bool ends_with_elapsed_time(const std::string& out) {
  const std::string head = "\nTOTAL TIME REQUIRED=", tail = " millisec\n";
  const std::size_t start = out.rfind(head);
  if (start == std::string::npos || out.size() < start + head.size() + tail.size()) return false;
  const std::size_t digits_end = out.size() - tail.size();
  if (out.compare(digits_end, tail.size(), tail) != 0) return false;
  const std::string digits = out.substr(start + head.size(), digits_end - start - head.size());
  return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
}

struct OptionCase {
  std::vector<std::string> args;
  std::string out;  // all of standard output, or its start when the run completes
  int status;
  std::string err_part;  // must appear on standard error ("" for nothing asked)
};

TEST(GeneclustOptions, EchoLinesUsageAndStatuses) {
  const std::string table_line = "\tFile stem <table.txt>\n";
  const OptionCase cases[] = {
      {{}, usage, 1, ""},
      {{"table.txt"}, usage, 1, ""},  // an operand is no input file
      {{"-h"}, usage, 1, ""},
      {{"-f", "table.txt", "-t", "0.75"}, table_line + "\tThreshold: 0.750000\n", 0, ""},
      {{"-t", "abc", "-f", "table.txt"}, "\tThreshold: 0.000000\n" + table_line, 0, ""},
      {{"-f", "table.txt", "-t", "0.8x"}, table_line + "\tThreshold: 0.800000\n", 0, ""},
      {{"-t", "0.5", "-f", "table.txt", "-t", "1e-3"},
       "\tThreshold: 0.500000\n" + table_line + "\tThreshold: 0.001000\n",
       0,
       ""},
      {{"-ftable.txt", "-t-2"}, table_line + "\tThreshold: -2.000000\n", 0, ""},
      // The later -f is the one read: a.txt does not exist.
      {{"-f", "a.txt", "-f", "table.txt"}, "\tFile stem <a.txt>\n" + table_line, 0, ""},
      {{"-f", "table.txt", "-f", "b.txt"},
       table_line + "\tFile stem <b.txt>\n" + input_error,
       1,
       "b.txt"},
      // -h stops where it stands: a.txt is never opened, the later -t never looked at.
      {{"-f", "a.txt", "-h", "-t", "0.5"}, "\tFile stem <a.txt>\n" + usage, 1, ""},
      {{"-p", "3", "-f", "table.txt"}, table_line, 0, ""},
      {{"-f", "table.txt", "-p"},
       table_line + "Unrecognised option\n",
       1,
       "option requires an argument -- 'p'"},
      {{"-f", "table.txt", "-t"},
       table_line + "Unrecognised option\n",
       1,
       "option requires an argument -- 't'"},
      {{"-f"}, "Unrecognised option\n", 1, "option requires an argument -- 'f'"},
      {{"-x", "-f", "table.txt"}, "Unrecognised option\n", 1, "invalid option -- 'x'"},
      {{"extra", "-f", "table.txt"}, table_line, 0, ""},  // options after an operand count
      {{"-f", ""}, "\tFile stem <>\n" + input_error, 1, ""},
      {{"-f", "absent.txt"}, "\tFile stem <absent.txt>\n" + input_error, 1, "absent.txt"},
      {{"-f", "."}, "\tFile stem <.>\n" + input_error, 1, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("geneclust" + joined(c.args));
    const Outcome outcome = run_geneclust(c.args);
    const RunResult& r = outcome.result;
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
      EXPECT_TRUE(ends_with_elapsed_time(r.out)) << r.out;
    } else {
      EXPECT_EQ(r.out, c.out);
      EXPECT_TRUE(outcome.files.empty()) << "a stopped run left " << outcome.files.begin()->first;
    }
    if (!c.err_part.empty()) {
      EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
    }
  }
}

// What was printed stands before whatever "clear" writes to the terminal.
TEST(GeneclustOptions, EchoLinesPrecedeTheClearedScreen) {
  test_support::RunOptions with_terminal;
  with_terminal.env["TERM"] = "xterm";
  const RunResult r = run_geneclust({"-f", "a.txt", "-h"}, valid_table, with_terminal).result;
  EXPECT_EQ(r.status, 1);
  const std::string echo = "\tFile stem <a.txt>\n";
  ASSERT_GE(r.out.size(), echo.size() + usage.size()) << r.out;
  EXPECT_EQ(r.out.substr(0, echo.size()), echo);
  EXPECT_EQ(r.out.substr(r.out.size() - usage.size()), usage);
}

struct TableCase {
  std::string table;
  std::vector<std::string> err_parts;
};

// Every refusal: the input-file message after the echo line, one line on standard error
// naming the file and what was wrong, status 1, and no output file.
TEST(GeneclustInput, RefusedTables) {
  const TableCase cases[] = {
      {"2 1 2\n0.5 2.0\n1.5 1\n", {"sample 1", "'2.0'"}},
      {"2 1 2\n1,5 1\n0.5 2\n", {"sample 1", "'1,5'"}},
      {"2 1 2\n0.5 1\nhigh 2\n", {"sample 2", "'high'"}},
      {"2 2 2\n0.5 0.25 1\n0.75\n", {"sample 2", "the end of the file"}},
      {"2 x 2\n0.5 1\n0.5 2\n", {"header", "'x'"}},
      {"0 2 2\n", {"no samples"}},
      {"2 0 2\n1\n2\n", {"no genes"}},
      {"1000 1000 2\n0.5 1\n", {"1000 samples"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const Outcome outcome = run_geneclust({"-f", "table.txt"}, c.table);
    const RunResult& r = outcome.result;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\tFile stem <table.txt>\n" + input_error);
    EXPECT_EQ(r.err.substr(0, 21), "geneclust: table.txt:") << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    for (const auto& part : c.err_parts) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    EXPECT_TRUE(outcome.files.empty());
  }
}

TEST(GeneclustInput, NegativeCountsStopWithTheAllocationDiagnostic) {
  const TableCase cases[] = {
      {"-1 2 2\n0.5 0.5 1\n", {"realarray_allocation", "data!=((void *)0)"}},
      {"2 -2 2\n1\n2\n", {"realarray_allocation", "data[i]!=((void *)0)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const Outcome outcome = run_geneclust({"-f", "table.txt"}, c.table);
    const RunResult& r = outcome.result;
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "\tFile stem <table.txt>\n");
    for (const auto& part : c.err_parts) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    EXPECT_TRUE(outcome.files.empty());
  }
}

struct SameRunCase {
  const char* name;
  std::vector<std::string> args_a;
  std::string table_a;
  std::vector<std::string> args_b;
  std::string table_b;
};

// Runs that differ only where nothing may change: their output and files are identical.
TEST(GeneclustRun, RunsThatMustNotDiffer) {
  const std::vector<std::string> plain = {"-f", "table.txt"};
  const std::string per_line = valid_table;
  const SameRunCase cases[] = {
      {"-p changes nothing", {"-p", "3", "-f", "table.txt"}, per_line, plain, per_line},
      {"-t 0.8x is -t 0.8",
       {"-t", "0.8x", "-f", "table.txt"},
       per_line,
       {"-t", "0.8", "-f", "table.txt"},
       per_line},
      {"-t abc is -t 0",
       {"-t", "abc", "-f", "table.txt"},
       per_line,
       {"-t", "0", "-f", "table.txt"},
       per_line},
      {"one line", plain, "4 2 2 0.0 0.0 1 2.0 0.0 1 1.0 1.0 2 3.0 1.0 2", plain, per_line},
      {"CRLF line ends", plain, "4 2 2\r\n0.0 0.0 1\r\n2.0 0.0 1\r\n1.0 1.0 2\r\n3.0 1.0 2\r\n",
       plain, per_line},
      {"surplus text ignored", plain, per_line + "5.0 5.0 1\nsurplus words\n", plain, per_line},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome a = run_geneclust(c.args_a, c.table_a);
    const Outcome b = run_geneclust(c.args_b, c.table_b);
    EXPECT_EQ(a.result.status, 0) << a.result.err;
    EXPECT_EQ(a.result.status, b.result.status);
    EXPECT_EQ(test_support::mask_elapsed_time(a.result.out),
              test_support::mask_elapsed_time(b.result.out));
    EXPECT_EQ(a.result.err, b.result.err);
    EXPECT_EQ(a.files, b.files);
  }
}

}  // namespace
