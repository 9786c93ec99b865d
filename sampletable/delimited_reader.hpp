// Reading an expression matrix from a tab-, comma- or semicolon-separated table with a
// header row of names, as spreadsheets, R, pandas and GEO series matrix tables write them.
#pragma once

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
  char separator = 0;  // '\t', ',' or ';'; 0: chosen by detect_separator from the header
};

// Reads the whole input. Cells may be double-quoted; in a semicolon-separated table a value
// may have a decimal comma. Blank lines and lines beginning with '!' (the metadata of a GEO
// series matrix file) are skipped. The first column names the lines or holds values as
// decide_row_names finds; lines without names are numbered from 1. Repeated gene or sample
// names are allowed and noticed. Fails with Fault::input_file naming the file, the line and
// what was wrong: no header, no data line, a ragged line, an empty or tab-holding gene name,
// or values that are missing or not finite numbers (all of them counted, the first ten named).
ExpressionMatrix read_delimited(LineReader& in, const DelimitedOptions& options);

}  // namespace sampletable
