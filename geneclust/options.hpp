// Command line of geneclust: getopt with "f:t:p:h".
#pragma once

#include <optional>
#include <string>

#include "common/text_writer.hpp"

namespace geneclust {

struct Options {
  std::optional<std::string> input_path;  // -f, the last one given
  double threshold = 0.9;                 // -t, read as atof reads it
};

// Parses the options in order, echoing "-f" and "-t" on `console` as they take effect.
// -h, or no -f at all, ends the process with the usage (write_instruction); an unknown
// option or a missing argument fails with Fault::unrecognised_option after getopt's own
// report on standard error. Operands are ignored.
Options parse_options(int argc, char** argv, common::TextWriter& console);

// Runs "clear", prints the three usage lines and ends the process with status 1.
[[noreturn]] void write_instruction(common::TextWriter& console);

}  // namespace geneclust
