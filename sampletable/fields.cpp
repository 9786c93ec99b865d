/*
 * Cuts a line into cells or words and guesses which separator a table uses. split_cells_into does
 * the cutting of cells; split_cells and split_tab_cells wrap it with a fresh vector, while a
 * caller reading many lines can pass the same vector again and spare allocations. detect_separator
 * treats quotes more loosely than the splitter, merely toggling at each one.
 */
#include "sampletable/fields.hpp"

#include "common/base/quoted_text.hpp"

#include <algorithm>
#include <cctype>

namespace sampletable {

bool split_cells_into(std::string_view line, const Dialect& dialect,
                      std::vector<std::string>& cells, std::string& error) {
  std::size_t count = 0;  // cells of this line; the strings of `cells` are reused
  auto next_cell = [&]() -> std::string& {
    if (count == cells.size()) cells.emplace_back();
    std::string& cell = cells[count++];
    cell.clear();
    return cell;
  };
  std::size_t i = 0;
  while (true) {
    std::string& cell = next_cell();
    // A quote opens a quoted cell only as its first character; after a blank or a letter it is
    // ordinary text.
    if (dialect.quoted && i < line.size() && line[i] == '"') {
      ++i;
      while (true) {
        // For "a""b" the first round appends a and one quote for the doubled pair; the second
        // appends b and stops at the closing quote.
        const std::size_t quote = line.find('"', i);
        if (quote == std::string_view::npos) {
          error = "a quoted cell is not closed before the end of the line";
          cells.clear();
          return false;
        }
        cell.append(line.substr(i, quote - i));
        i = quote + 1;
        if (i < line.size() && line[i] == '"') {  // a doubled quote stands for one
          cell += '"';
          ++i;
          continue;
        }
        break;
      }
      if (i < line.size() && line[i] != dialect.separator) {
        error = "text after the closing quote of cell " + std::to_string(count);
        cells.clear();
        return false;
      }
    } else {
      const std::size_t end = std::min(line.find(dialect.separator, i), line.size());
      cell.append(line.substr(i, end - i));
      i = end;
    }
    // A line ending in a separator does not stop here: for a,b, the index moves to the end and one
    // more round adds an empty third cell. An empty line gives one empty cell.
    if (i >= line.size()) break;
    ++i;  // the separator
  }
  // Drops strings left over from a longer earlier line.
  cells.resize(count);
  return true;
}

std::vector<std::string> split_cells(std::string_view line, const Dialect& dialect,
                                     std::string& error) {
  std::vector<std::string> cells;
  split_cells_into(line, dialect, cells, error);
  return cells;
}

std::vector<std::string> split_tab_cells(std::string_view line) {
  std::string unused;  // only a quoted cell can be malformed
  return split_cells(line, Dialect{'\t', false}, unused);
}

std::vector<std::string> split_words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

char detect_separator(std::string_view line) {
  if (line.find('\t') != std::string_view::npos) return '\t';
  bool quoted = false;
  bool semicolon = false, comma = false, blank = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (!quoted) {
      semicolon = semicolon || c == ';';
      comma = comma || c == ',';
      blank = blank || c == ' ';
    }
  }
  if (semicolon && !comma) return ';';
  // This search covers quoted text too: "x,y";z was settled as semicolon above, but "x,y" "z" is
  // taken as comma, not blank.
  if (line.find(',') != std::string_view::npos) return ',';
  // R's write.table by default: names in quotes, one blank between cells.
  if (blank && !line.empty() && line.front() == '"') return ' ';
  return '\t';
}

std::string separator_name(char separator) {
  switch (separator) {
    case '\t':
      return "tab";
    case ',':
      return "comma";
    case ';':
      return "semicolon";
    case ' ':
      return "space";
  }
  return common::quoted(std::string_view(&separator, 1));
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // tolower is undefined for negative values other than EOF, hence the casts to unsigned char.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace sampletable
