// Command line of geneclust: getopt with "f:t:p:ho:".
#pragma once

#include <optional>
#include <string>

#include "common/text_writer.hpp"

namespace geneclust {

struct Options {
  std::optional<std::string> input_path;  // -f, the last one given
  double threshold = 0.9;                 // -t, read as atof reads it
  std::string output_folder = ".";        // -o, the last one given
};

// Parses the options in order, echoing "-f", "-t" and "-o" on `console` as they take effect.
// -h, or no -f at all, shows the usage (write_instruction); an unknown option or a missing
// argument fails with Fault::unrecognised_option after getopt's own report on standard error.
// Operands are ignored.
Options parse_options(int argc, char** argv, common::TextWriter& console);

// Runs "clear", prints the three usage lines and fails with Fault::usage_shown.
[[noreturn]] void write_instruction(common::TextWriter& console);

}  // namespace geneclust
