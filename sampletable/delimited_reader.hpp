// Reading an expression matrix from a tab-, comma- or semicolon-separated table with a
// header row of names, as spreadsheets, R, pandas and GEO series matrix tables write them.
#pragma once

#include <optional>
#include <string>

#include "sampletable/expression.hpp"
#include "sampletable/line_reader.hpp"
#include "sampletable/row_name_column.hpp"

namespace sampletable {

enum class Orientation {
  genes_in_rows,     // header: corner, sample names; each line: gene name, one value per sample
  genes_in_columns,  // header: corner, gene names; each line: sample name, one value per gene
};

struct DelimitedOptions {
  Orientation orientation = Orientation::genes_in_rows;
  RowNames row_names = RowNames::detect;
  char separator = 0;  // '\t', ',', ';' or ' '; 0: chosen by detect_separator from the header
  // Text taken out of the table before its values are read, by the name of its column (a cell
  // of the header) or of its row (the first cell of a line): the class of every sample (a
  // column when the samples are in rows, a row otherwise) and a second name of every gene,
  // such as its symbol (a column when the genes are in rows, a row otherwise).
  std::optional<std::string> class_field;
  std::optional<std::string> description_field;
};

// Reads the whole input. Cells may be double-quoted; in a semicolon-separated table a value
// may have a decimal comma. Blank lines and lines beginning with '!' (the metadata of a GEO
// series matrix file) are skipped. The first column names the lines or holds values as
// decide_row_names finds; lines without names are numbered from 1. Repeated gene or sample
// names are allowed and noticed. The class field goes to matrix.class_cells, the description
// field to matrix.gene_descriptions (blanks trimmed). Fails with Fault::input_file naming the file,
// the line and what was wrong: no header, no data line, a ragged line, an empty or tab-holding gene
// name, a field asked for that the table does not hold (or holds twice), or values that are missing
// or not finite numbers (all of them counted, the first ten named).
ExpressionMatrix read_delimited(LineReader& in, const DelimitedOptions& options);

}  // namespace sampletable
