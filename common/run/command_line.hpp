// The one grammar of named options, for every program that has them (geneclust-cv, sampletable,
// geneclust-report): getopt_long's. An option with a value takes it as "--name=V", "--name V",
// "-xV" or "-x V"; a long name may be shortened to any prefix that names one option; switches
// may be grouped ("-ab"); options and operands come in any order, and "--" ends the options.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace common {

// One named option of a command line.
struct NamedOption {
  // Its short letter ('o' for -o), or a number from 256 up for an option with a long name only;
  // the key that reaches the program's handler.
  int key;
  const char* name;  // the long name without "--"; nullptr for a short letter alone
  // What its value is, as a message names it ("a file name"); nullptr for a switch.
  const char* value = nullptr;
};

// One option as the command line gave it.
struct OptionUse {
  int key;
  std::string spelled;  // "-o", or "--output" in full even when it was given shortened
  const char* value;    // its value; nullptr for a switch
};

// Reads the named options of argv[1..argc) in order, handing each to `take`, which returns
// false to stop reading there (--help, say). Returns the operands, in order. A bad option
// fails with Fault::usage_error, its line starting with `context` ("from-gct: ", or ""):
//   "option -o needs a file name"           a value missing at the end of the line
//   "unknown option -x", "unknown option --bogus"
//   "option --labels-header takes no value"  "--labels-header=1"
//   "option --genes is ambiguous (--genes-in-rows, --genes-in-columns)"
// argv[0] is not read: a subcommand can pass its own name there.
std::vector<std::string> read_command_line(int argc, char** argv,
                                           std::span<const NamedOption> options,
                                           const std::string& context,
                                           const std::function<bool(const OptionUse&)>& take);

}  // namespace common
