// The command line of geneclust-report.
#pragma once

#include <optional>
#include <string>

namespace report {

struct Options {
  bool help = false;
  bool version = false;
  std::string dir;
  std::optional<std::string> output;  // -o FILE; default DIR/report.html
  std::optional<std::string> names;   // -n NAMES
};

// Reads the command line: DIR and the options -o/--output FILE, -n/--names NAMES, -h/--help,
// --version in any order, in the grammar of common/run/command_line.hpp. Fails with
// Fault::usage_error saying what is wrong.
Options parse_options(int argc, char** argv);

extern const char* const usage_text;

}  // namespace report
