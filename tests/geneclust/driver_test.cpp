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
      // Every spelling of a real number that a table may hold is a threshold.
      {{"-t", "+.5", "-f", "table.txt"}, "\tThreshold: 0.500000\n" + table_line, 0, ""},
      {{"-f", "table.txt", "-t", "1e0"}, table_line + "\tThreshold: 1.000000\n", 0, ""},
      {{"-f", "table.txt", "-t", "0x1.8p-1"}, table_line + "\tThreshold: 0.750000\n", 0, ""},
      {{"-f", "table.txt", "-t", "1e-400"}, table_line + "\tThreshold: 0.000000\n", 0, ""},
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

// A threshold must be one whole real number, as a table writes them, and a finite one: the run
// stops at once with status 1, the echo lines before it, no echo of its own, one line on
// standard error and no file.
TEST(GeneclustOptions, RefusesAThresholdThatIsNotWhollyAFiniteNumber) {
  const std::string table_line = "\tFile stem <table.txt>\n";
  struct Case {
    std::string value;
    const char* why;  // a part of the standard-error line
  };
  const Case cases[] = {
      {"abc", "must be a number"},
      {"0.8x", "must be a number"},
      {" 0.9", "must be a number"},
      {"0.9 ", "must be a number"},
      {"", "must be a number"},
      {"1,5", "must be a number"},
      {"--help", "must be a number"},  // the value of -t, no request for the help
      {"nan", "finite"},
      {"-nan", "finite"},
      {"inf", "finite"},
      {"-Infinity", "finite"},
      {"1e400", "finite"},  // read as infinity, as the table reader reads it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("-t [" + c.value + "]");
    const Outcome after_f = run_geneclust({"-f", "table.txt", "-t", c.value});
    EXPECT_EQ(after_f.result.status, 1);
    EXPECT_EQ(after_f.result.out, table_line);
    const std::string lead = "geneclust: -t '" + c.value + "': ";
    EXPECT_EQ(after_f.result.err.substr(0, lead.size()), lead) << after_f.result.err;
    EXPECT_NE(after_f.result.err.find(c.why), std::string::npos) << after_f.result.err;
    EXPECT_EQ(after_f.result.err.find('\n'), after_f.result.err.size() - 1) << "one line";
    EXPECT_TRUE(after_f.files.empty());

    // Options take effect in order: a refused -t stops before a later -f is looked at.
    const Outcome before_f = run_geneclust({"-t", c.value, "-f", "table.txt"});
    EXPECT_EQ(before_f.result.status, 1);
    EXPECT_EQ(before_f.result.out, "");
    EXPECT_EQ(before_f.result.err, after_f.result.err);
  }
}

// --help and --version as arguments of their own, wherever they stand, print on standard
// output and end with status 0 before anything else happens: no echo, no usage, no file. As
// the value of an option, or after "--", they are what they were before.
TEST(GeneclustOptions, HelpAndVersion) {
  const std::string version_line = std::string("geneclust ") + EXPECTED_VERSION + "\n";
  const std::string help = run_geneclust({"--help"}).result.out;
  EXPECT_EQ(help.rfind("Usage: geneclust -f FILE", 0), 0u) << help;
  for (const char* option : {"-f FILE", "-t THRESHOLD", "-o DIR", "-p VALUE", "-h ", "--help",
                             "--version", "OMP_NUM_THREADS"})
    EXPECT_NE(help.find(option), std::string::npos) << option;

  const std::vector<std::vector<std::string>> asking_help = {
      {"--help"},
      {"-f", "table.txt", "--help"},
      {"-h", "--help"},
      {"table.txt", "--help", "--version"},  // the first request counts
      {"-x", "--help"},
      {"-pt", "--help"},  // -p took "t" from its own argument
      {"-t", "abc", "--help"},
  };
  for (const auto& args : asking_help) {
    SCOPED_TRACE("geneclust" + joined(args));
    const Outcome outcome = run_geneclust(args);
    EXPECT_EQ(outcome.result.status, 0);
    EXPECT_EQ(outcome.result.out, help);
    EXPECT_EQ(outcome.result.err, "");
    EXPECT_TRUE(outcome.files.empty());
  }
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--version"}, {"-f", "table.txt", "-o", "out", "--version"}, {"--version", "--help"}}) {
    SCOPED_TRACE("geneclust" + joined(args));
    const Outcome outcome = run_geneclust(args);
    EXPECT_EQ(outcome.result.status, 0);
    EXPECT_EQ(outcome.result.out, version_line);
    EXPECT_EQ(outcome.result.err, "");
    EXPECT_TRUE(outcome.files.empty());
  }

  const OptionCase not_asking[] = {
      {{"-f", "--help"}, "\tFile stem <--help>\n" + input_error, 1, "--help"},
      {{"-f", "table.txt", "-o", "--version"},
       "\tFile stem <table.txt>\n\tOutput folder <--version>\n",
       0,
       ""},
      {{"-p", "--help", "-f", "table.txt"}, "\tFile stem <table.txt>\n", 0, ""},
      {{"--", "--help"}, usage, 1, ""},
      {{"--helpx"}, "Unrecognised option\n", 1, "invalid option -- '-'"},
      {{"--foo"}, "Unrecognised option\n", 1, "invalid option -- '-'"},
  };
  for (const auto& c : not_asking) {
    SCOPED_TRACE("geneclust" + joined(c.args));
    const RunResult r = run_geneclust(c.args).result;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out.substr(0, c.status == 0 ? c.out.size() : std::string::npos), c.out);
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
  }
}

// A table whose samples all carry one label runs as any other, with one warning line on
// standard error. The one-gene table of three samples is one class interval, so every sample
// lies in exactly one: relevance 1, one cluster led by gene 1.
TEST(GeneclustRun, WarnsAboutASingleClassAndRunsAsBefore) {
  const Outcome outcome = run_geneclust({"-f", "table.txt"}, "3 1 1\n0.1 5\n0.2 5\n0.3 5\n");
  const RunResult& r = outcome.result;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(test_support::mask_elapsed_time(r.out),
            "\tFile stem <table.txt>\n\nRank::1\t\nNumber of Clusters:  1\n"
            "----------------------\nRank:1\tFeature:1\tSimilarity:1\tRelevance:1.000000\n"
            "\nTOTAL TIME REQUIRED=# millisec\n");
  EXPECT_EQ(r.err,
            "geneclust: table.txt: warning: every sample has the same label, so the result says "
            "nothing about separating classes\n");
  EXPECT_EQ(outcome.files.at("Cluster-1"), "0 1");

  // Two classes, or one label where two are declared (an error of its own): no warning.
  EXPECT_EQ(run_geneclust({"-f", "table.txt"}).result.err, "");
  const RunResult wrong_count = run_geneclust({"-f", "table.txt"}, "2 1 2\n0.1 5\n0.2 5\n").result;
  EXPECT_EQ(wrong_count.status, 1);
  EXPECT_EQ(wrong_count.err.find("warning"), std::string::npos) << wrong_count.err;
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
      {"-t 9e-1 is -t 0.9",
       {"-t", "9e-1", "-f", "table.txt"},
       per_line,
       {"-t", "0.9", "-f", "table.txt"},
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
