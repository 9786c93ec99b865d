// Whether the first column of a delimited matrix names its lines or holds values.
//
// Exports disagree: R's write.table leaves the corner cell out of the header, pandas writes
// an empty corner, a GEO table names it ID_REF, and a frame written without its index
// (pandas index=False, R row.names=FALSE) has no name column at all. Taking a column of
// values for names would drop a gene without a word, so the column's role is read from the
// header and the data, and a case that could go either way is refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sampletable/expression.hpp"

namespace sampletable {

enum class RowNames {
  detect,   // from the header and the data
  present,  // --row-names: the first column names the lines
  absent,   // --no-row-names: every column holds values
};

struct RowNameChoice {
  bool present = true;
  std::optional<std::string> notice;  // said on standard error when the data decided
};

// Decides the role of the first column of `path`, whose header is `header` and whose data
// lines have `width` cells each, their first cells `first_column`. Detection: a header one
// cell shorter than the lines, an empty or ID_REF corner cell or a first column holding any
// text makes it names; a first column of numbers (or missing values) makes it values, unless
// its numbers are whole, all different and never missing, as line numbers or identifiers
// are: that is refused, naming both readings and the option for each. `rows_are_genes`
// words the messages. Fails with Fault::input_file.
RowNameChoice decide_row_names(RowNames wanted, const std::string& path,
                               const std::vector<std::string>& header, std::size_t width,
                               const std::vector<std::string>& first_column, NumberStyle style,
                               bool rows_are_genes);

}  // namespace sampletable
