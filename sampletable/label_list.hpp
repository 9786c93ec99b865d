// Reading a label file: one class label per sample, or a sample sheet of several columns
// whose rows are matched to the table's samples by name.
#pragma once

#include <cstddef>
#include <optional>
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

// The samples the labels are for.
struct LabelTarget {
  const std::vector<std::string>& sample_names;
  bool samples_numbered = false;  // the names are numbers the reader gave, not the file's
  LabelCountHint hint;
};

// How the user said to read the file; unset fields are found from the file.
struct LabelFileOptions {
  std::optional<bool> header;                // --labels-header, --no-labels-header
  std::optional<std::string> sample_column;  // --sample-column NAME|N
  std::optional<std::string> label_column;   // --label-column NAME|N
  bool drop_unlabelled = false;              // --drop-unlabelled
};

struct LabelList {
  std::vector<std::string> labels;  // one per kept sample, in the table's order
  std::vector<int> lines;           // the line of each label
  // The table's samples that have a label, ascending; every sample unless some were dropped.
  std::vector<std::size_t> kept;
  std::vector<std::string> notices;  // what the reader chose, for standard error
  // The advice to give when the labels turn out to be one class per sample.
  std::string class_hint;
};

// Reads the labels of the samples of `target` from the whole of `in`.
//
// A file whose lines split alike into two or more cells (separated by tabs, semicolons,
// commas, or blanks between quoted names as R's write.table writes them) is a sample sheet,
// and so is any file once --sample-column or --label-column is given: see
// read_sample_sheet. Other files hold a label per line (as many lines as samples, up to the
// last non-blank line, blanks inside a label kept) or, failing that, as many words as
// samples, as lists of labels on one line are written. A label wrapped in double quotes loses
// them. A first line is a header when `options.header` says so, or when the file has one line
// more than there are samples and no other line holds its value (with a notice). Fails with
// Fault::input_file naming the file and the line: a label that is empty or a missing-value
// marker (NA, ...), a line-label holding a tab, fewer or more labels than samples (suggesting
// the other orientation when the count equals `hint.genes`, or --labels-header when a first
// line too many could be one), and a first line that stands out as a header would in a file of
// exactly as many lines as samples (it would leave one label too few).
LabelList read_label_file(LineReader& in, const LabelTarget& target,
                          const LabelFileOptions& options);

// The labels of the class field of a table itself (one cell per sample, on `lines`), checked as
// the labels of a file are; `field` names the column or row in messages.
LabelList labels_from_table(const std::string& path, const std::string& field,
                            const std::vector<std::string>& cells, const std::vector<int>& lines,
                            const std::vector<std::string>& sample_names);

}  // namespace sampletable
