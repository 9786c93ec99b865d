// A sample sheet: a label file of several columns, one naming the samples and one holding their
// classes, as pandas (to_csv of a frame or a Series with its index), R (write.csv, write.table)
// and spreadsheets write it. Its rows are matched to the table's samples by name, in any order;
// taking them by position would give every sample the class of another without a word.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sampletable/fields.hpp"
#include "sampletable/label_list.hpp"

namespace sampletable {

struct SheetCells {
  Dialect dialect;
  std::vector<std::vector<std::string>> rows;  // the cells of every non-blank line, trimmed
  std::vector<int> lines;                      // the line of each row
  std::size_t columns = 0;                     // cells of every row after the first
  bool short_header = false;  // the first row has one cell fewer: a header as R writes it
};

// The cells of the label file's `lines` (blanks trimmed) when they form a sample sheet: at
// least two non-blank lines that split alike into two or more cells by tabs, semicolons,
// commas or (R's write.table) blanks between quoted names, tried in that order; the first
// line may have one cell fewer. A file whose words are exactly the samples' labels (as a list
// of labels on a few lines is written) is none. Nothing when the lines form no sheet, unless
// `forced`: then a file of one column is a sheet of one column, and lines that split unevenly
// are refused.
std::optional<SheetCells> split_sheet(const std::string& path,
                                      const std::vector<std::string>& lines, bool forced,
                                      const LabelTarget& target);

// Reads the labels of `target`'s samples from the sheet `cells` of `path`.
//
// The sample column is --sample-column, else the one column that names more than half of the
// sheet's rows with the table's sample names (none when the table's samples were numbered by
// the reader, or the sheet's only other column counts its rows in order); the label column is
// --label-column, else the other column of a sheet of two. Columns are named by a cell of the
// header or numbered from 1. The first row is a header with --labels-header, when it is one
// cell short, when it holds a column's name given by an option, when its sample cell names no
// sample, and, without a sample column, when the sheet has one row more than the samples.
//
// With a sample column every sample of the table takes the label of its row: samples without a
// row, rows of samples not in the table, samples on several rows and sample names the table
// holds twice are all refused at once (ten of each shown, and the count), except that
// `drop_unlabelled` leaves out the samples without a row, with a notice. Without one, the rows
// give the labels in the table's order, with a notice. A sheet whose columns cannot be told
// apart is refused with both readings named. Fails with Fault::input_file.
LabelList read_sample_sheet(const std::string& path, const SheetCells& cells,
                            const LabelTarget& target, const LabelFileOptions& options);

}  // namespace sampletable
