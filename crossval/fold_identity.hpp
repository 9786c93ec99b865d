// The identity lines that open every fold file: what the run was computed from, so that files
// of different runs are never merged. One table serves the writer and the reader.
#pragma once

#include <concepts>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "common/run/option_values.hpp"
#include "crossval/fold_file.hpp"

namespace crossval {

inline constexpr const char* fold_format_line = "geneclust-cv fold file 2";

struct IdentityField {
  const char* key;
  std::string (*text)(const RunIdentity& run);
  // Reads the value into `run`; false when it is not wholly a value of its kind.
  bool (*read)(std::string_view text, RunIdentity& run);
  // What is wrong with the value read, given the fields before it; "" when it is in range.
  std::string (*out_of_range)(const RunIdentity& run);
};

// In the order the lines come, after the format line; the part line follows them.
std::span<const IdentityField> identity_fields();

// The key of the part line, which names the part: "fold", "repeat" or "permutation".
const char* part_key(CvPart::Kind kind);

// The exact text of a double that reads back as the same value.
std::string exact_text(double value);

// Whether all of `text` is a whole number of its type (read as options read theirs).
template <std::integral Integer>
bool whole_number(std::string_view text, Integer& value) {
  return common::read_whole_number(text, std::numeric_limits<Integer>::min(),
                                   std::numeric_limits<Integer>::max(),
                                   value) == common::NumberProblem::none;
}

}  // namespace crossval
