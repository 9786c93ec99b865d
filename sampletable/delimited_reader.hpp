// Reading an expression matrix from a tab- or comma-separated table with a header row of
// names, as spreadsheets, R, pandas and GEO series matrix tables write them, and a label
// list with one label per sample.
#pragma once

#include <string>
#include <vector>

#include "sampletable/expression.hpp"

namespace sampletable {

enum class Orientation {
  genes_in_rows,     // header: corner, sample names; each line: gene name, one value per sample
  genes_in_columns,  // header: corner, gene names; each line: sample name, one value per gene
};

// Reads `path` whole. The separator is a tab when the header line holds one, else a comma;
// cells may be double-quoted. Blank lines and lines beginning with '!' (the metadata of a
// GEO series matrix file) are skipped. The header may omit the corner cell above the row
// names. Fails with Fault::input_file naming the file, the line and what was wrong: no
// header, no data line, a ragged line, an empty or tab-holding gene name, or a value that
// is missing or not a finite number.
ExpressionMatrix read_delimited(const std::string& path, Orientation orientation);

// What a label count equal to the matrix's gene count suggests: the other orientation.
struct LabelCountHint {
  long long genes = -1;      // the matrix's gene count
  std::string other_layout;  // "rows" or "columns"
  std::string other_option;  // the option that reads the matrix the other way
};

// Reads one label per sample of `sample_names` from `path`: any words, separated by
// blanks, tabs or line ends. Fails with Fault::input_file when there are fewer or more,
// suggesting the other orientation when the count equals `hint.genes`.
std::vector<std::string> read_label_list(const std::string& path,
                                         const std::vector<std::string>& sample_names,
                                         const LabelCountHint& hint);

}  // namespace sampletable
