// The command line of geneclust-report.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace report {

struct Options {
  bool help = false;
  bool version = false;
  std::string dir;
  std::optional<std::string> output;  // -o FILE; default DIR/report.html
  std::optional<std::string> names;   // -n NAMES
};

// Reads `args` (without the program name): DIR and the options -o/--output FILE,
// -n/--names NAMES, -h/--help, --version in any order; "--" ends the options. Fails with
// Fault::unrecognised_option saying what is wrong.
Options parse_options(const std::vector<std::string>& args);

extern const char* const usage_text;

}  // namespace report
