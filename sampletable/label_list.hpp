// Reading the label file of a delimited matrix: one class label per sample.
#pragma once

#include <string>
#include <vector>

#include "sampletable/line_reader.hpp"

namespace sampletable {

// What a label count equal to the matrix's gene count suggests: the other orientation.
struct LabelCountHint {
  long long genes = -1;      // the matrix's gene count
  std::string other_layout;  // "rows" or "columns"
  std::string other_option;  // the option that reads the matrix the other way
};

struct LabelList {
  std::vector<std::string> labels;   // one per sample
  std::vector<std::string> notices;  // what the reader chose, for standard error
};

// Reads one label per sample of `sample_names`. A file with as many lines as samples (up to
// its last non-blank line) holds one label per line, blanks inside a label kept; otherwise a
// file with as many words as samples is read word by word, as lists of labels on one line
// are written. A label wrapped in double quotes loses them. A first line is a header when
// `header` says so, or when the file has one line more than there are samples and no other
// line holds its value (with a notice). Fails with Fault::input_file naming the file and the
// line: a label that is empty or a missing-value marker (NA, ...), a line-label holding a tab,
// fewer or more labels than samples (suggesting the other orientation when the count equals
// `hint.genes`, or --labels-header when a first line too many could be one).
LabelList read_label_list(LineReader& in, const std::vector<std::string>& sample_names,
                          const LabelCountHint& hint, bool header);

}  // namespace sampletable
