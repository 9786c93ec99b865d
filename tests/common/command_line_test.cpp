// The grammar of named options: every spelling of a value, shortened long names, grouped
// switches, operands among the options, "--", and the refusals, each with its one line.
#include "common/run/command_line.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "common/base/failure.hpp"

namespace {

enum { all_key = 256, quiet_key };

constexpr common::NamedOption options[] = {
    {'o', "output", "a file name"}, {'v', "verbose"},         {'q', "quick"},
    {all_key, "all-genes"},         {quiet_key, "all-quiet"}, {'s', "sep", "a separator"}};

// What the command line `args` (after the program's name) reads as: each option as
// "spelled=value" (or "spelled" for a switch), then "| operands...", or the failure's line.
std::string read(std::vector<std::string> args, bool stop_at_verbose = false) {
  args.insert(args.begin(), "program");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string text;
  try {
    const std::vector<std::string> operands =
        common::read_command_line(static_cast<int>(args.size()), argv.data(), options,
                                  "cmd: ", [&](const common::OptionUse& use) {
                                    text += use.spelled;
                                    if (use.value) text.append("=").append(use.value);
                                    text += ' ';
                                    return !(stop_at_verbose && use.key == 'v');
                                  });
    text += "|";
    for (const std::string& operand : operands) text += " " + operand;
  } catch (const common::Failure& failure) {
    EXPECT_EQ(failure.fault(), common::Fault::usage_error);
    return failure.detail();
  }
  return text;
}

TEST(CommandLine, ReadsEveryDocumentedSpelling) {
  const struct {
    std::vector<std::string> args;
    const char* reads;
  } cases[] = {
      {{"--output=x.html"}, "--output=x.html |"},
      {{"--output", "x.html"}, "--output=x.html |"},
      {{"-ox.html"}, "-o=x.html |"},
      {{"-o", "x.html"}, "-o=x.html |"},
      {{"--output="}, "--output= |"},  // an empty value is the program's to judge
      {{"--out=a", "--outp", "b"}, "--output=a --output=b |"},  // named in full when shortened
      {{"-o", "-v"}, "-o=-v |"},                                // a value may begin with a dash
      {{"-o", "--"}, "-o=-- |"},
      {{"-vq"}, "-v -q |"},
      {{"-vqo", "f"}, "-v -q -o=f |"},
      {{"-vqof"}, "-v -q -o=f |"},
      {{"DIR", "--output=x", "more"}, "--output=x | DIR more"},  // options after operands
      {{"-", "-v"}, "-v | -"},                                   // "-" is an operand
      {{"-v", "--", "-o", "--verbose"}, "-v | -o --verbose"},    // "--" ends the options
      {{"--all-g", "--all-q"}, "--all-genes --all-quiet |"},
      {{"--sep=,"}, "--sep=, |"},
      {{}, "|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reads);
    EXPECT_EQ(read(c.args), c.reads);
  }
}

TEST(CommandLine, RefusesEachFaultInOneLine) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"x", "-o"}, "cmd: option -o needs a file name"},
      {{"--output"}, "cmd: option --output needs a file name"},
      {{"--ou"}, "cmd: option --output needs a file name"},
      {{"-vs"}, "cmd: option -s needs a separator"},
      {{"-x"}, "cmd: unknown option -x"},
      {{"-vxq"}, "cmd: unknown option -x"},
      {{"--bogus"}, "cmd: unknown option --bogus"},
      {{"--bogus=1"}, "cmd: unknown option --bogus"},
      {{"--verbose=1"}, "cmd: option --verbose takes no value"},
      {{"--verb=1"}, "cmd: option --verbose takes no value"},
      {{"--all"}, "cmd: option --all is ambiguous (--all-genes, --all-quiet)"},
      {{"--all=1"}, "cmd: option --all is ambiguous (--all-genes, --all-quiet)"},
      {{"-v", "x", "-o"}, "cmd: option -o needs a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(read(c.args), c.says);
  }
}

TEST(CommandLine, StopsWhereTheProgramSaysAndStartsCleanEachTime) {
  // Nothing after the stop is read, not even a fault.
  EXPECT_EQ(read({"a", "-v", "-x", "b"}, /*stop_at_verbose=*/true), "-v | a");
  // A parse left inside a group of switches does not leak into the next one.
  EXPECT_EQ(read({"-vqv"}, true), "-v |");
  EXPECT_EQ(read({"-q"}), "-q |");
}

TEST(CommandLine, OptionsFollowOperandsWhateverPosixlyCorrectSays) {
  ::setenv("POSIXLY_CORRECT", "1", 1);
  const std::string reads = read({"DIR", "-o", "x"});
  ::unsetenv("POSIXLY_CORRECT");
  EXPECT_EQ(reads, "-o=x | DIR");
}

}  // namespace
