#include "sampletable/delimited_reader.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "sampletable/duplicate_names.hpp"
#include "sampletable/fields.hpp"

namespace sampletable {
namespace {

bool skipped(const std::string& line) {
  return trim_blanks(line).empty() || line[0] == '!';
}

bool next_table_line(LineReader& in, std::string& line) {
  while (in.next(line))
    if (!skipped(line)) return true;
  return false;
}

void split_or_refuse(const LineReader& in, const std::string& line, const Dialect& dialect,
                     std::vector<std::string>& cells) {
  std::string error;
  if (!split_cells_into(line, dialect, cells, error)) in.refuse(error);
}

[[noreturn]] void refuse_at(const std::string& path, int line, const std::string& what) {
  common::fail(common::Fault::input_file, path + ":" + std::to_string(line) + ": " + what);
}

// A column or a row of text taken out of the table by its name.
struct TextField {
  std::string name;
  std::vector<std::string> cells;  // one per data line (a column) or per column (a row)
  std::vector<int> lines;          // the line of each cell
  bool found = false;
};

// The cells of the data lines as read, before the first column's role is known.
struct RawTable {
  std::vector<std::string> header;
  int header_line = 0;
  std::size_t width = 0;                  // cells of every data line, text columns taken out
  std::vector<std::string> first_column;  // the first cell of each data line
  std::vector<int> lines;                 // the line of each data line
  Values rest;                            // the other cells of each data line, line by line
  ValueProblems problems;                 // of the other cells
  NumberStyle style;
  std::vector<TextField> text_columns;  // taken out of every line, by header cell
  std::vector<TextField> text_rows;     // lines taken out whole, by their first cell
};

// Finds the header cells of the text columns and takes them out of the header; returns their
// places on a data line whose header is `offset` cells shorter, last place first.
std::vector<std::size_t> place_text_columns(const LineReader& in, RawTable& raw,
                                            std::size_t offset) {
  std::vector<std::pair<std::size_t, std::size_t>> found;  // header cell, field
  for (std::size_t f = 0; f < raw.text_columns.size(); ++f) {
    const std::string& name = raw.text_columns[f].name;
    std::optional<std::size_t> at;
    for (std::size_t h = 0; h < raw.header.size(); ++h) {
      if (trim_blanks(raw.header[h]) != name) continue;
      if (at)
        common::fail(common::Fault::input_file, in.path() + ":" + std::to_string(raw.header_line) +
                                                    ": the header names " + common::quoted(name) +
                                                    " twice (columns " +
                                                    std::to_string(*at + offset + 1) + " and " +
                                                    std::to_string(h + offset + 1) + ")");
      at = h;
    }
    if (!at)
      common::fail(common::Fault::input_file, in.path() + ":" + std::to_string(raw.header_line) +
                                                  ": the header has no " + "column " +
                                                  common::quoted(name));
    found.emplace_back(*at, f);
  }
  std::sort(found.rbegin(), found.rend());
  std::vector<std::size_t> places;
  std::vector<TextField> ordered;  // in the order of `places`
  for (const auto& [h, f] : found) {
    raw.header.erase(raw.header.begin() + static_cast<std::ptrdiff_t>(h));
    places.push_back(h + offset);
    ordered.push_back(std::move(raw.text_columns[f]));
  }
  raw.text_columns = std::move(ordered);
  return places;
}

// Reads the table; `separator` 0 takes it from the header line.
RawTable read_raw(LineReader& in, char separator, const std::vector<std::string>& text_columns,
                  const std::vector<std::string>& text_rows) {
  RawTable raw;
  for (const std::string& name : text_columns) raw.text_columns.push_back({name, {}, {}, false});
  for (const std::string& name : text_rows) raw.text_rows.push_back({name, {}, {}, false});
  std::string line;
  if (!next_table_line(in, line))
    common::fail(common::Fault::input_file,
                 in.path() + ": no header line (the file holds no table)");
  const Dialect dialect{separator != 0 ? separator : detect_separator(line), true};
  const NumberStyle style{dialect.separator == ';'};
  raw.style = style;
  split_or_refuse(in, line, dialect, raw.header);
  raw.header_line = in.line_number();
  const std::string separator_shown = separator_name(dialect.separator);
  std::vector<std::string> cells;
  std::size_t file_width = 0;       // cells of every data line as the file has them
  std::vector<std::size_t> places;  // of the text columns on a line, last first
  std::vector<std::string> taken;   // this line's cells of the text columns
  while (next_table_line(in, line)) {
    split_or_refuse(in, line, dialect, cells);
    if (file_width == 0) {
      // The header either has a corner cell above the row names or, as R writes it, not.
      file_width = cells.size();
      if (file_width != raw.header.size() + 1 && file_width != raw.header.size())
        in.refuse("the first data line has " + std::to_string(file_width) + " " + separator_shown +
                  "-separated cells, the header on line " + std::to_string(raw.header_line) +
                  " has " + std::to_string(raw.header.size()));
      places = place_text_columns(in, raw, file_width - raw.header.size());
      raw.width = file_width - places.size();
    }
    if (cells.size() != file_width)
      in.refuse("a ragged line: " + std::to_string(cells.size()) + " " + separator_shown +
                "-separated cells where the lines before have " + std::to_string(file_width));
    taken.clear();
    for (std::size_t place : places) {
      taken.push_back(std::move(cells[place]));
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(place));
    }
    bool text_row = false;
    for (TextField& field : raw.text_rows) {
      if (cells.empty() || trim_blanks(cells[0]) != field.name) continue;
      if (field.found)
        in.refuse("a second line named " + common::quoted(field.name) + " (the first is line " +
                  std::to_string(field.lines.front()) + ")");
      field.found = true;
      field.cells.assign(cells.begin() + 1, cells.end());
      field.lines.assign(field.cells.size(), in.line_number());
      text_row = true;
    }
    if (text_row) continue;
    for (std::size_t f = 0; f < taken.size(); ++f) {
      raw.text_columns[f].cells.push_back(std::move(taken[f]));
      raw.text_columns[f].lines.push_back(in.line_number());
    }
    if (raw.width == 0) in.refuse("no cells beside the columns taken out of the table");
    const std::size_t row = raw.first_column.size();
    for (std::size_t c = 1; c < raw.width; ++c) {
      double value = 0;
      if (!read_value_cell(cells[c], value, style))
        raw.problems.add(in.line_number(), row, c, cells[c], style);
      raw.rest.push_back(value);
    }
    raw.first_column.push_back(std::move(cells[0]));
    raw.lines.push_back(in.line_number());
    check_table_size(in.path(), static_cast<long long>(raw.first_column.size()),
                     static_cast<long long>(raw.width));
  }
  if (raw.first_column.empty())
    common::fail(common::Fault::input_file, in.path() + ": no data line after the header on line " +
                                                std::to_string(raw.header_line));
  for (const TextField& field : raw.text_rows)
    if (!field.found)
      common::fail(
          common::Fault::input_file,
          in.path() + ": no line is named " + common::quoted(field.name) + " in its first column");
  return raw;
}

// The text field's cells, blanks trimmed.
std::vector<std::string> trimmed(std::vector<std::string> cells) {
  for (std::string& cell : cells) cell = std::string(trim_blanks(cell));
  return cells;
}

std::string gene_name(const std::string& path, int line, std::string_view cell, std::size_t gene) {
  std::string name(trim_blanks(cell));
  if (name.empty())
    refuse_at(path, line, "gene " + std::to_string(gene + 1) + " has an empty name");
  if (name.find('\t') != std::string::npos)
    refuse_at(path, line, "the name of gene " + std::to_string(gene + 1) + " holds a tab");
  return name;
}

// Samples by genes, as the lines of a genes-in-columns table deliver them.
Values transposed(const Values& by_row, std::size_t rows, std::size_t columns) {
  Values by_column(rows * columns);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < columns; ++c) by_column[c * rows + r] = by_row[r * columns + c];
  return by_column;
}

}  // namespace

ExpressionMatrix read_delimited(LineReader& in, const DelimitedOptions& options) {
  const std::string& path = in.path();
  const bool rows_are_genes = options.orientation == Orientation::genes_in_rows;
  // The class of the samples runs along them, the description of the genes along the genes.
  std::vector<std::string> text_columns, text_rows;
  const std::optional<std::string>& along_lines =
      rows_are_genes ? options.description_field : options.class_field;
  const std::optional<std::string>& along_header =
      rows_are_genes ? options.class_field : options.description_field;
  if (along_lines) text_columns.push_back(*along_lines);
  if (along_header) text_rows.push_back(*along_header);
  RawTable raw = read_raw(in, options.separator, text_columns, text_rows);
  const RowNameChoice choice = decide_row_names(options.row_names, path, raw.header, raw.width,
                                                raw.first_column, raw.style, rows_are_genes);
  const std::size_t rows = raw.first_column.size();
  const std::size_t columns = choice.present ? raw.width - 1 : raw.width;
  if (columns == 0) refuse_at(path, raw.lines.front(), "the table has no value columns");

  // Every line's values, and what was wrong with them, the first column included or not.
  Values by_row;
  ValueProblems& problems = raw.problems;
  if (choice.present) {
    by_row = std::move(raw.rest);
  } else {
    ValueProblems first_problems;
    by_row.reserve(rows * columns);
    for (std::size_t r = 0; r < rows; ++r) {
      double value = 0;
      if (!read_value_cell(raw.first_column[r], value, raw.style))
        first_problems.add(raw.lines[r], r, 0, raw.first_column[r], raw.style);
      by_row.push_back(value);
      const auto rest = raw.rest.begin() + static_cast<std::ptrdiff_t>(r * (raw.width - 1));
      by_row.insert(by_row.end(), rest, rest + static_cast<std::ptrdiff_t>(raw.width - 1));
    }
    problems.merge(first_problems);
  }

  std::vector<std::string> row_names;
  row_names.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r)
    row_names.push_back(choice.present ? std::string(trim_blanks(raw.first_column[r]))
                                       : std::to_string(r + 1));
  std::vector<std::string> column_names;
  for (std::size_t c = raw.header.size() - columns; c < raw.header.size(); ++c)
    column_names.emplace_back(trim_blanks(raw.header[c]));

  ExpressionMatrix matrix;
  if (choice.notice) matrix.notices.push_back(*choice.notice);
  if (rows_are_genes) {
    for (std::size_t g = 0; g < rows; ++g) gene_name(path, raw.lines[g], row_names[g], g);
    matrix.gene_names = std::move(row_names);
    matrix.sample_names = std::move(column_names);
    matrix.by_gene = std::move(by_row);
  } else {
    for (std::size_t g = 0; g < columns; ++g) gene_name(path, raw.header_line, column_names[g], g);
    matrix.gene_names = std::move(column_names);
    matrix.sample_names = std::move(row_names);
    matrix.by_gene = transposed(by_row, rows, columns);
  }
  matrix.samples_numbered = !rows_are_genes && !choice.present;
  if (!choice.present && !raw.text_rows.empty())
    common::fail(common::Fault::input_file, path + ": the line " +
                                                common::quoted(raw.text_rows.front().name) +
                                                " is named in a first column that holds values");
  // Each field asked for is either the one text column or the one text row.
  TextField* class_field = nullptr;
  TextField* description_field = nullptr;
  if (along_lines) (rows_are_genes ? description_field : class_field) = &raw.text_columns.front();
  if (along_header) (rows_are_genes ? class_field : description_field) = &raw.text_rows.front();
  if (class_field) {
    matrix.class_cells = trimmed(std::move(class_field->cells));
    matrix.class_lines = std::move(class_field->lines);
  }
  if (description_field) {
    matrix.gene_descriptions = trimmed(std::move(description_field->cells));
    for (std::size_t g = 0; g < matrix.gene_descriptions.size(); ++g)
      if (matrix.gene_descriptions[g].find('\t') != std::string::npos)
        refuse_at(path, description_field->lines[g],
                  "the description of gene " + std::to_string(g + 1) + " holds a tab");
  } else {
    matrix.gene_descriptions.assign(matrix.gene_names.size(), std::string());
  }

  refuse_value_problems(path, problems, [&](const ValueProblem& p) {
    const int row = static_cast<int>(p.row);
    const int column = static_cast<int>(choice.present ? p.cell - 1 : p.cell);
    return rows_are_genes ? gene_and_sample(matrix, row, column)
                          : gene_and_sample(matrix, column, row);
  });
  // Numbered lines never repeat, so only names from the file can.
  if (auto notice = duplicate_names_notice(path, "gene", matrix.gene_names))
    matrix.notices.push_back(*notice);
  if (auto notice = duplicate_names_notice(path, "sample", matrix.sample_names))
    matrix.notices.push_back(*notice);
  return matrix;
}

}  // namespace sampletable
