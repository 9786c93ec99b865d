#include "sampletable/row_name_column.hpp"

#include "common/failure.hpp"
#include "sampletable/fields.hpp"

namespace sampletable {
namespace {

// Whether the cells count up by one from 0 or 1, as line numbers do.
bool counts_lines(const std::vector<std::string>& cells, NumberStyle style) {
  double first = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    double value = 0;
    if (!read_value_cell(cells[i], value, style)) return false;
    if (i == 0) {
      if (value != 0 && value != 1) return false;
      first = value;
    } else if (value != first + static_cast<double>(i)) {
      return false;
    }
  }
  return true;
}

}  // namespace

RowNameChoice decide_row_names(RowNames wanted, const std::string& path,
                               const std::vector<std::string>& header, std::size_t width,
                               const std::vector<std::string>& first_column, NumberStyle style,
                               bool rows_are_genes) {
  const bool header_shorter = header.size() + 1 == width;
  if (wanted == RowNames::present) return {true, std::nullopt};
  if (wanted == RowNames::absent) {
    if (header_shorter)
      common::fail(common::Fault::input_file,
                   path + ": the header has one cell fewer than the lines, so the first column " +
                       "holds row names; --no-row-names cannot read it as values");
    return {false, std::nullopt};
  }
  if (header_shorter || trim_blanks(header[0]).empty()) return {true, std::nullopt};
  bool any_number = false;
  for (const std::string& cell : first_column) {
    const CellKind kind = kind_of_cell(cell, style);
    if (kind == CellKind::text) return {true, std::nullopt};
    any_number = any_number || kind == CellKind::number;
  }
  if (!any_number) return {true, std::nullopt};

  const std::string column = shown(trim_blanks(header[0]));
  const std::string rows = rows_are_genes ? "genes" : "samples";
  const std::string as_values = (rows_are_genes ? "the sample " : "the gene ") + column;
  if (counts_lines(first_column, style)) {
    double value = 0;
    read_value_cell(first_column.front(), value, style);
    const long long from = static_cast<long long>(value);
    common::fail(
        common::Fault::input_file,
        path + ": the first column " + column + " holds the numbers " + std::to_string(from) +
            " to " + std::to_string(from + static_cast<long long>(first_column.size()) - 1) +
            " in order: they are either the names of the " + rows +
            " (give --row-names) or the values of " + as_values + " (give --no-row-names)");
  }
  return {false, path + ": the first column " + column +
                     " holds a number on every line, so it is read as " + as_values + " and the " +
                     rows + " are numbered 1 to " + std::to_string(first_column.size()) +
                     "; give --row-names if it names the " + rows};
}

}  // namespace sampletable
