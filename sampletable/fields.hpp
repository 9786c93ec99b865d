// Splitting a line of a delimited text table into its cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "results/text_input.hpp"

namespace sampletable {

// How the cells of a line are separated.
struct Dialect {
  char separator = '\t';
  // Cells may be wrapped in double quotes, a doubled quote standing for one quote inside
  // (as R and spreadsheets write them); otherwise quotes are ordinary characters.
  bool quoted = false;
};

// The cells of `line`. With a quoted dialect a cell that opens a quote must close it
// before the end of the line; `error` then says what was wrong and the result is empty.
std::vector<std::string> split_cells(std::string_view line, const Dialect& dialect,
                                     std::string& error);

// The same into `cells`, whose strings are reused line after line; false (and `cells`
// empty) when the line is malformed.
bool split_cells_into(std::string_view line, const Dialect& dialect,
                      std::vector<std::string>& cells, std::string& error);

// The cells of `line` between tabs, quotes being ordinary characters: such a split cannot fail.
std::vector<std::string> split_tab_cells(std::string_view line);

// The words of `line`: runs of characters other than blanks and tabs.
std::vector<std::string> split_words(std::string_view line);

// The separator of a table whose header is `line`: a tab when it holds one; else a semicolon
// when one stands outside double quotes and no comma does; else a comma when it holds one;
// else a blank when the line begins with a double quote and a blank stands outside the quotes
// (R's write.table with its defaults); else a tab (a header of a single cell).
char detect_separator(std::string_view line);

// "tab", "comma", "semicolon" or "space", as messages name a separator.
std::string separator_name(char separator);

// `text` without the blanks (spaces and tabs) at either end.
using results::trim_blanks;

// Whether `a` and `b` are the same text but for the case of ASCII letters.
bool equals_ignoring_case(std::string_view a, std::string_view b);

}  // namespace sampletable
