/*
 * Decides whether the first column of a matrix holds names or values, taking the cheapest and
 * surest evidence first. An option from the user settles it, then the shape of the header and its
 * corner cell, then the cells themselves. Numbers that could equally be identifiers end in
 * common::fail, with a message that gives both readings. When the data alone made the column
 * values, the returned notice tells the user so.
 */
#include "sampletable/row_name_column.hpp"

#include <algorithm>
#include <cmath>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "sampletable/fields.hpp"

namespace sampletable {
namespace {

// Whether the cells count up by one from 0 or 1, as line numbers do.
bool counts_lines(const std::vector<double>& values) {
  // front() needs at least one value; decide_row_names returns before this call when there are
  // none.
  if (values.front() != 0 && values.front() != 1) return false;
  for (std::size_t i = 1; i < values.size(); ++i)
    if (values[i] != values.front() + static_cast<double>(i)) return false;
  return true;
}

// Whether every value is a whole number and no two are equal, as identifiers are.
bool distinct_whole_numbers(std::vector<double> values) {
  for (double value : values)
    if (value != std::floor(value)) return false;
  std::sort(values.begin(), values.end());
  // Sorting brings equal values together, so comparing neighbours finds any duplicate: 7, 3, 7
  // becomes 3, 7, 7.
  return std::adjacent_find(values.begin(), values.end()) == values.end();
}

}  // namespace

RowNameChoice decide_row_names(RowNames wanted, const std::string& path,
                               const std::vector<std::string>& header, std::size_t width,
                               const std::vector<std::string>& first_column, NumberStyle style,
                               bool rows_are_genes) {
  // Three header cells over lines of four mean that the corner was left out.
  const bool header_shorter = header.size() + 1 == width;
  if (wanted == RowNames::present) return {true, std::nullopt};
  if (wanted == RowNames::absent) {
    if (header_shorter)
      common::fail(common::Fault::input_file,
                   path + ": the header has one cell fewer than the lines, so the first column " +
                       "holds row names; --no-row-names cannot read it as values");
    return {false, std::nullopt};
  }
  // An empty corner (pandas) or GEO's ID_REF heads a column of names, whatever it holds.
  const std::string_view corner = trim_blanks(header[0]);
  if (header_shorter || corner.empty() || equals_ignoring_case(corner, "ID_REF"))
    return {true, std::nullopt};
  bool any_missing = false;
  std::vector<double> values;  // of the cells that are numbers
  for (const std::string& cell : first_column) {
    const CellKind kind = kind_of_cell(cell, style);
    // One cell of text settles it, whatever the other cells hold.
    if (kind == CellKind::text) return {true, std::nullopt};
    double value = 0;
    if (kind == CellKind::number && read_value_cell(cell, value, style)) values.push_back(value);
    // A missing cell rules out both refusals below, as line numbers and identifiers have no gaps.
    any_missing = any_missing || kind != CellKind::number;
  }
  // A column with nothing but missing cells has no values to offer and is taken as names.
  if (values.empty()) return {true, std::nullopt};

  const std::string column = common::quoted(corner);
  const std::string rows = rows_are_genes ? "genes" : "samples";
  const std::string as_values = (rows_are_genes ? "the sample " : "the gene ") + column;
  const std::string both_readings = ": they are either the names of the " + rows +
                                    " (give --row-names) or the values of " + as_values +
                                    " (give --no-row-names)";
  // Tested before the wider check below, which such a column would also meet, so that the message
  // can give the range. Values 0, 1, 2 are reported as "0 to 2".
  if (!any_missing && counts_lines(values)) {
    const auto from = static_cast<long long>(values.front());
    common::fail(common::Fault::input_file,
                 path + ": the first column " + column + " holds the numbers " +
                     std::to_string(from) + " to " +
                     std::to_string(from + static_cast<long long>(values.size()) - 1) +
                     " in order" + both_readings);
  }
  // 12, 7, 30 is refused, while 12, 7, 7 and 1.5, 2, 3 pass on as values. A single whole number is
  // refused too, having no duplicate.
  if (!any_missing && distinct_whole_numbers(values))
    common::fail(common::Fault::input_file, path + ": the first column " + column +
                                                " holds a different whole number on every line" +
                                                both_readings);
  return {false, path + ": the first column " + column +
                     " holds a number on every line, so it is read as " + as_values + " and the " +
                     rows + " are numbered 1 to " + std::to_string(first_column.size()) +
                     "; give --row-names if it names the " + rows};
}

}  // namespace sampletable
