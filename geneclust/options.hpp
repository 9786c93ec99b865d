// Command line of geneclust: getopt with "f:t:p:ho:", and --help and --version beside it.
#pragma once

#include <optional>
#include <string>

#include "common/output/text_writer.hpp"

namespace geneclust {

enum class Request {
  run,      // cluster the table
  help,     // --help: the full help on standard output, status 0
  version,  // --version: "geneclust VERSION", status 0
};

struct Options {
  Request request = Request::run;
  std::optional<std::string> input_path;  // -f, the last one given
  double threshold = 0.9;                 // -t, a finite real number
  // -o, the last one given; without it the fixed-name files go to the working folder alone.
  std::optional<std::string> output_folder;
};

// Whether the command line asks for the help or the version: an argument that is exactly
// "--help" or "--version" (the first of them counts), standing before any "--" and not the
// value of -f, -t, -p or -o. Found before getopt runs, which would report it as an invalid
// option '-', so every other command line keeps getopt's reports.
Request requested_information(int argc, char** argv);

// Parses the options, unless the command line asks for the help or the version (then only
// `request` is set and nothing is printed). Echoes "-f", "-t" and "-o" on `console` as they
// take effect. -h, or no -f at all, shows the usage (write_instruction); an unknown option or a
// missing argument fails with Fault::unrecognised_option after getopt's own report on standard
// error. A -t value that is not wholly a finite real number fails with Fault::usage_error and
// no echo. Operands are ignored.
Options parse_options(int argc, char** argv, common::TextWriter& console);

// Runs "clear", prints the three usage lines and fails with Fault::usage_shown.
[[noreturn]] void write_instruction(common::TextWriter& console);

// The full help of --help, and the version line of --version.
void write_help(common::TextWriter& console);
void write_version(common::TextWriter& console);

}  // namespace geneclust
