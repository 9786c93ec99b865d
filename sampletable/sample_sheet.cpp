/*
 * Turns the lines of a label file into cells, and the cells into the list of labels for a table's
 * samples. split_sheet tries one separator after another until the lines split alike, and
 * read_sample_sheet hands the cells to a SheetReading. That reading resolves the columns given by
 * options, detects a sample column or a position index where none was given, decides on the
 * header, and only then takes the labels by name or in order. The steps share header_: it may
 * start unknown, a short first row or a column found by its title settles it, and what is still
 * open after detection is decided from the sample names or the row count.
 */
#include "sampletable/sample_sheet.hpp"

#include <unordered_map>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "sampletable/expression.hpp"
#include "sampletable/label_checks.hpp"

namespace sampletable {
namespace {

// The cells of `line` in `dialect`, trimmed and unquoted; nothing when it does not split.
std::optional<std::vector<std::string>> cells_of(std::string_view line, const Dialect& dialect) {
  // The text of the error is dropped on purpose: a line that does not split only rules out this
  // dialect, and the caller goes on to the next one.
  std::string error;
  std::vector<std::string> cells;
  if (!split_cells_into(line, dialect, cells, error)) return std::nullopt;
  for (std::string& cell : cells) cell = unquoted(trim_blanks(cell));
  return cells;
}

// The rows of `lines` split alike in `dialect`, or nothing.
std::optional<SheetCells> split_alike(const std::vector<std::string>& lines, const Dialect& dialect,
                                      std::size_t least_columns) {
  SheetCells sheet;
  sheet.dialect = dialect;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    // R quotes every name, so each of its lines begins with one.
    if (dialect.separator == ' ' && lines[i].front() != '"') return std::nullopt;
    std::optional<std::vector<std::string>> cells = cells_of(lines[i], dialect);
    if (!cells) return std::nullopt;
    sheet.rows.push_back(std::move(*cells));
    sheet.lines.push_back(static_cast<int>(i) + 1);
  }
  if (sheet.rows.empty()) return std::nullopt;
  // The width comes from the second row because the first may be a header with one cell fewer. A
  // lone row sets its own width and so can never count as a short header.
  sheet.columns = sheet.rows.size() > 1 ? sheet.rows[1].size() : sheet.rows[0].size();
  for (std::size_t r = 1; r < sheet.rows.size(); ++r)
    if (sheet.rows[r].size() != sheet.columns) return std::nullopt;
  // One is added to the header's size rather than taken from the width, which keeps the unsigned
  // numbers from wrapping. A first row of 2 cells over rows of 3 is a short header; one of 1 or 4
  // cells makes the sheet uneven.
  sheet.short_header = sheet.rows[0].size() + 1 == sheet.columns;
  if (sheet.rows[0].size() != sheet.columns && !sheet.short_header) return std::nullopt;
  if (sheet.columns < least_columns) return std::nullopt;
  return sheet;
}

std::size_t count_words(const std::vector<std::string>& lines) {
  std::size_t words = 0;
  for (const std::string& line : lines) words += split_words(line).size();
  return words;
}

// Whether the numbers of `cells` count up by one from 0 or 1, as a position index does.
bool counts_positions(const std::vector<std::string>& cells) {
  // Accepts 0, 1, 2 and 1, 2, 3, but neither 2, 3, 4 nor 1, 3. The sum is made in long long so
  // that it cannot overflow an int, and no cells at all count as no index.
  int first = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    int value = 0;
    if (!common::parse_int32(cells[i], value)) return false;
    if (i == 0) first = value;
    if ((first != 0 && first != 1) ||
        static_cast<long long>(value) != first + static_cast<long long>(i))
      return false;
  }
  return !cells.empty();
}

// The reading of one sheet: its cells, the choices made so far, and the table's samples.
class SheetReading {
 public:
  SheetReading(const std::string& path, const SheetCells& cells, const LabelTarget& target,
               const LabelFileOptions& options)
      : path_(path), cells_(cells), target_(target), options_(options), header_(options.header) {
    // Each name keeps all its positions in ascending order, so a name the table holds twice can be
    // told from a unique one by the size of its list, and front() is its first sample.
    for (std::size_t i = 0; i < target.sample_names.size(); ++i)
      samples_[target.sample_names[i]].push_back(i);
    if (cells.short_header) {
      // An unknown header_ does not compare equal to false, so only an explicit denial of the
      // header is refused here.
      if (header_ == false)
        refuse(
            "the first line has one cell fewer than the others, as the header that R's "
            "write.table writes; --no-labels-header cannot read it as a row");
      header_ = true;
    }
  }

  // The order of the steps matters: the label column must be known before detection, which leaves
  // it out, and a column found by its title must settle header_ before the header is guessed.
  LabelList read() {
    std::optional<std::size_t> label_column, sample_column;
    if (options_.label_column) label_column = resolve(*options_.label_column, "--label-column");
    if (options_.sample_column) sample_column = resolve(*options_.sample_column, "--sample-column");
    if (sample_column && sample_column == label_column)
      common::fail(common::Fault::usage_error,
                   "--sample-column and --label-column name the same column of " + path_);
    // Names numbered by the reader say nothing about the sheet, so matching cells against them
    // could only hit by accident; such a table gets a sample column only through the option.
    if (!sample_column && !target_.samples_numbered)
      sample_column = detect_sample_column(label_column);
    std::optional<std::size_t> position_column;
    if (!sample_column && cells_.columns == 2) position_column = detect_position_column();
    // Reached only while the header is still open. A short first row has settled it already, so
    // rows[0] has its full width here and the index is in range. Without a sample column, 6 rows
    // for 5 samples mean a header; any other count means none, and in_order() then refuses a count
    // that does not fit.
    if (!header_)
      header_ = sample_column ? !is_sample_name(cells_.rows[0][*sample_column])
                              : cells_.rows.size() == target_.sample_names.size() + 1;
    if (!label_column) {
      if (cells_.columns == 1) {
        label_column = 0;
      } else if (cells_.columns == 2 && (sample_column || position_column)) {
        label_column = sample_column.value_or(*position_column) == 0 ? 1 : 0;
      } else {
        // Does not return, so label_column holds a value from here on.
        refuse_unreadable(sample_column);
      }
    }
    LabelList list = sample_column ? by_name(*sample_column, *label_column)
                                   : in_order(*label_column, position_column);
    list.class_hint =
        "is " + column_named(*label_column) + " the class column? give another with --label-column";
    return list;
  }

 private:
  [[noreturn]] void refuse(const std::string& what) const {
    common::fail(common::Fault::input_file, path_ + ": " + what);
  }

  std::size_t first_data_row() const { return header_.value_or(false) ? 1 : 0; }

  // The header cell of column `c`, when the first row is a header.
  std::string title(std::size_t c) const {
    // A short header has no cell for the first column, so its titles are shifted by one: over rows
    // of 3 cells, the header cells 0 and 1 belong to columns 1 and 2, and column 0 has an empty
    // title.
    if (cells_.short_header) return c == 0 ? std::string() : cells_.rows[0][c - 1];
    return cells_.rows[0][c];
  }

  // "column 2 'class'", or "column 2" when the sheet has no header or the cell is empty; a
  // first row not yet known for a header names the columns as one would.
  std::string column_named(std::size_t c) const {
    std::string text = "column " + std::to_string(c + 1);
    if (header_ != false && !title(c).empty()) text.append(" ").append(common::quoted(title(c)));
    return text;
  }

  std::string columns_listed() const {
    std::vector<std::string> named;
    for (std::size_t c = 0; c < cells_.columns; ++c) {
      named.push_back(column_named(c));
      // Without a header there are no titles to recognise a column by, so its first value is shown
      // instead.
      if (header_ == false) named.back() += " (" + common::quoted(cells_.rows[0][c]) + ", ...)";
    }
    return first_ten(named);
  }

  bool is_sample_name(const std::string& cell) const { return samples_.count(cell) > 0; }

  // The column a --sample-column or --label-column value names: a header cell, else a number.
  std::size_t resolve(const std::string& reference, const char* option) {
    // Titles are tried before numbers: if the third column is titled '2', the reference 2 means
    // that column and not the second. With a header known to be absent, only numbers count.
    if (header_ != false) {
      std::optional<std::size_t> found;
      for (std::size_t c = 0; c < cells_.columns; ++c) {
        // An empty reference must match nothing, or it would pick a column without a title, such
        // as the first one under a short header.
        if (title(c) != reference || reference.empty()) continue;
        // A title borne by two columns is refused, because taking the first would choose between
        // them silently.
        if (found)
          refuse(std::string(option) + " " + common::quoted(reference) +
                 ": the header names columns " + std::to_string(*found + 1) + " and " +
                 std::to_string(c + 1) + " so");
        found = c;
      }
      if (found) {
        // A match proves the first row to be a header, so it is no longer taken for data. A
        // reference resolved as a number proves nothing and leaves header_ as it was.
        header_ = true;
        return *found;
      }
    }
    int number = 0;
    // Numbers count from 1 and indexes from 0, so 3 gives 2; 0 and numbers beyond the last column
    // fall through to the refusal.
    if (common::parse_int32(reference, number) && number >= 1 &&
        static_cast<std::size_t>(number) <= cells_.columns)
      return static_cast<std::size_t>(number) - 1;
    refuse(std::string(option) + " " + common::quoted(reference) +
           ": the sheet has no column of that " + "name or number (" + columns_listed() +
           "); give a name of its header or a number " + "from 1 to " +
           std::to_string(cells_.columns));
  }

  // The one column of which more than half of the rows name samples of the table.
  std::optional<std::size_t> detect_sample_column(std::optional<std::size_t> label_column) {
    // Unless the first row is known to be data it is left out of the count, since it may be a
    // header. A sheet of that one row then has nothing to count, and no column is found.
    const std::size_t begin = header_ == false ? 0 : 1;
    const std::size_t rows = cells_.rows.size() - begin;
    std::optional<std::size_t> found;
    for (std::size_t c = 0; c < cells_.columns; ++c) {
      if (c == label_column) continue;
      std::size_t naming = 0;
      for (std::size_t r = begin; r < cells_.rows.size(); ++r)
        naming += is_sample_name(cells_.rows[r][c]);
      // Strictly more than half must match: 3 of 5 rows suffice (6 > 5), 2 of 4 do not. Rows that
      // name no sample are tolerated here so that by_name() can report them one by one.
      if (rows == 0 || naming * 2 <= rows) continue;
      // The loop goes on after a first hit for the sake of this check; stopping there would hide a
      // second column that fits as well.
      if (found)
        refuse("both " + column_named(*found) + " and " + column_named(c) +
               " hold the table's sample names: give the one that names the samples with "
               "--sample-column NAME|N");
      found = c;
    }
    return found;
  }

  // A first column that counts the rows from 0 or 1, as pandas writes a frame's default index.
  std::optional<std::size_t> detect_position_column() const {
    // As in the detection of the sample column, the first row is tested only when it is known not
    // to be a header.
    const std::size_t begin = header_ == false ? 0 : 1;
    std::vector<std::string> cells;
    for (std::size_t r = begin; r < cells_.rows.size(); ++r) cells.push_back(cells_.rows[r][0]);
    if (!counts_positions(cells)) return std::nullopt;
    return 0;
  }

  // Picks the message by what is missing: only the label column, names in the table to match
  // against, or a column that holds those names. Each ends with the option that settles the
  // matter.
  [[noreturn]] void refuse_unreadable(std::optional<std::size_t> sample_column) const {
    const std::string sheet = "a sample sheet of " + std::to_string(cells_.columns) + " " +
                              separator_name(cells_.dialect.separator) + "-separated columns (" +
                              columns_listed() + ")";
    if (sample_column)
      refuse(sheet + " in which " + column_named(*sample_column) +
             " names the samples: give the column of their classes with --label-column NAME|N");
    const std::vector<std::string>& names = target_.sample_names;
    if (target_.samples_numbered)
      refuse(sheet + ", and the table's samples have no names (they are numbered 1 to " +
             std::to_string(names.size()) +
             "), so no row can be matched to a sample: give --label-column NAME|N to take the "
             "labels of that column in the order of the table's samples");
    std::vector<std::string> first;
    // Up to three names are quoted, enough to compare with the sheet by eye.
    for (std::size_t i = 0; i < names.size() && i < 3; ++i)
      first.push_back(common::quoted(names[i]));
    refuse(sheet + ", but no column holds the table's sample names (" + first_ten(first) +
           ", ...): give --sample-column NAME|N for the column that names the samples, or "
           "--label-column NAME|N alone to take the labels of that column in the order of the "
           "table's samples");
  }

  // The labels of the rows in the order of the table's samples.
  LabelList in_order(std::size_t label_column, std::optional<std::size_t> position_column) const {
    const std::size_t begin = first_data_row();
    const std::size_t rows = cells_.rows.size() - begin;
    const std::size_t samples = target_.sample_names.size();
    const std::string column = column_named(label_column);
    // Position is the only link between rows and samples here, so the counts must agree exactly:
    // one row too few would shift every label after the gap to the wrong sample. The message
    // mentions a first line taken for a header, as that may be why the count is off by one.
    if (rows != samples)
      refuse(std::to_string(rows) + " rows for " + std::to_string(samples) + " samples" +
             (begin == 1 ? " (line " + std::to_string(cells_.lines[0]) + " taken for a header)"
                         : std::string()) +
             ": the labels of " + column + " are taken in the order of the table's samples, " +
             "one row for each");
    LabelList list;
    if (target_.samples_numbered)
      list.notices.push_back(path_ + ": the table's samples have no names, so the labels of " +
                             column + " are taken in their order");
    else if (position_column)
      list.notices.push_back(path_ + ": " + column_named(*position_column) +
                             " counts the rows in order, as a position index does, so the "
                             "labels of " +
                             column + " are taken in the order of the table's samples");
    else
      list.notices.push_back(path_ + ": no column names the table's samples, so the labels of " +
                             column +
                             " are taken in their order (give --sample-column to match "
                             "them by name)");
    for (std::size_t i = 0; i < samples; ++i) {
      // Row begin + i belongs to sample i; the header, if there is one, is stepped over by begin.
      const Label label{cells_.rows[begin + i][label_column], cells_.lines[begin + i]};
      check_label(path_, label, target_.sample_names, i);
      list.labels.push_back(label.text);
      list.lines.push_back(label.line);
      list.kept.push_back(i);
    }
    return list;
  }

  // The label of every sample from its row.
  LabelList by_name(std::size_t sample_column, std::size_t label_column) const {
    const std::vector<std::string>& names = target_.sample_names;
    // Holds for each sample the index of the first row that names it, or -1 while none does.
    std::vector<long long> row_of(names.size(), -1);
    std::vector<std::string> strangers, repeated, twice_in_table;
    std::unordered_map<std::string, std::vector<int>> lines_of_repeated;
    std::vector<std::string> repeated_order;
    for (std::size_t r = first_data_row(); r < cells_.rows.size(); ++r) {
      const std::string& name = cells_.rows[r][sample_column];
      const int line = cells_.lines[r];
      const auto found = samples_.find(name);
      if (found == samples_.end()) {
        strangers.push_back(common::quoted(name) + " (line " + std::to_string(line) + ")");
        continue;
      }
      // No single sample can be chosen for a name the table holds twice, so its rows are passed
      // over and the name is reported from the table's side.
      if (found->second.size() > 1) continue;  // told once below
      long long& row = row_of[found->second.front()];
      if (row < 0) {
        row = static_cast<long long>(r);
        continue;
      }
      std::vector<int>& lines = lines_of_repeated[name];
      if (lines.empty()) {
        repeated_order.push_back(name);
        lines.push_back(cells_.lines[static_cast<std::size_t>(row)]);
      }
      lines.push_back(line);
    }
    for (const std::string& name : repeated_order) {
      std::string where;
      for (int line : lines_of_repeated.at(name))
        where.append(where.empty() ? "lines " : ", ").append(std::to_string(line));
      repeated.push_back(common::quoted(name) + " (" + where + ")");
    }
    std::vector<std::string> missing;
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::vector<std::size_t>& same = samples_.at(names[i]);
      if (same.size() > 1) {
        // Only the first bearer of a shared name reports it, so samples 1 and 4 of the same name
        // make one entry, not two.
        if (same.front() == i) {
          std::string where;
          for (std::size_t s : same)
            where.append(where.empty() ? "samples " : ", ").append(std::to_string(s + 1));
          twice_in_table.push_back(common::quoted(names[i]) + " (" + where + ")");
        }
        continue;
      }
      if (row_of[i] < 0)
        missing.push_back(sample_named(names, i));
      else
        kept.push_back(i);
    }
    // Only missing rows can be excused by the option; strangers, repeated names and names shared
    // in the table are refused in either case.
    const bool refuse_missing = !missing.empty() && !options_.drop_unlabelled;
    if (refuse_missing || !strangers.empty() || !repeated.empty() || !twice_in_table.empty()) {
      std::string message = "the sample sheet does not match the table's " +
                            std::to_string(names.size()) + " samples (" +
                            column_named(sample_column) + " names them):";
      const auto part = [&](const std::vector<std::string>& items, const std::string& one,
                            const std::string& many, const std::string& fix) {
        if (items.empty()) return;
        message += "\n  " + (items.size() == 1 ? one : std::to_string(items.size()) + " " + many) +
                   ": " + first_ten(items) + fix;
      };
      // Samples that may be dropped are kept out of a message that is raised for other reasons, as
      // they need no correction.
      if (refuse_missing)
        part(missing, "a sample of the table has no row", "samples of the table have no row",
             "; give each a row, or --drop-unlabelled to leave them out");
      part(strangers, "a row names a sample the table does not have",
           "rows name samples the table does not have", "; correct the names or remove the rows");
      part(repeated, "a sample stands on several rows", "samples stand on several rows",
           "; keep one row for each");
      part(twice_in_table, "a sample name stands more than once in the table",
           "sample names stand more than once in the table",
           "; rows cannot be matched to them by name");
      refuse(message);
    }
    // Stops a run in which dropping the unlabelled samples would leave nothing.
    if (kept.empty()) refuse("no sample of the table has a row in the sample sheet");
    LabelList list;
    if (!missing.empty())
      list.notices.push_back(path_ + ": " +
                             (missing.size() == 1
                                  ? std::string("a sample of the table has no row in the sheet "
                                                "and is left out")
                                  : std::to_string(missing.size()) +
                                        " samples of the table have no row in the sheet and are "
                                        "left out") +
                             " (--drop-unlabelled): " + first_ten(missing));
    // kept holds only samples whose row_of is not negative, so the cast is sound. Labels and lines
    // are added in the order of kept, so entry k of each belongs to the table's sample kept[k].
    for (std::size_t i : kept) {
      const auto r = static_cast<std::size_t>(row_of[i]);
      const Label label{cells_.rows[r][label_column], cells_.lines[r]};
      check_label(path_, label, names, i);
      list.labels.push_back(label.text);
      list.lines.push_back(label.line);
    }
    // Moved only after the loop, which still walks through it.
    list.kept = std::move(kept);
    return list;
  }

  // The sheet, target and options are held by reference and not copied, so they must outlive the
  // reading.
  const std::string& path_;
  const SheetCells& cells_;
  const LabelTarget& target_;
  const LabelFileOptions& options_;
  std::optional<bool> header_;  // whether the first row is a header, once known
  std::unordered_map<std::string, std::vector<std::size_t>> samples_;  // name -> samples
};

}  // namespace

std::optional<SheetCells> split_sheet(const std::string& path,
                                      const std::vector<std::string>& lines, bool forced,
                                      const LabelTarget& target) {
  std::size_t rows = 0;
  for (const std::string& line : lines) rows += !line.empty();
  // A single row gives no second line to confirm the split, so it passes for a sheet only when
  // forced.
  if (rows < 2 && !forced) return std::nullopt;
  // A list of labels, a few to a line, holds exactly a word per sample and cannot be a sheet of
  // a row per sample (and a header).
  const std::size_t samples = target.sample_names.size();
  // For 6 samples, two lines of three words make 6 words on 2 rows, which is a list. With 6 or 7
  // rows the file may still be a sheet, and the split below decides.
  if (!forced && count_words(lines) == samples && rows != samples && rows != samples + 1)
    return std::nullopt;
  // The order decides when several separators fit: lines such as s1;1,5 split alike at the comma
  // too, into wrong cells, so the semicolon has to come first. Asking for two columns keeps a
  // separator that never occurs from matching with one cell a line.
  for (char separator : {'\t', ';', ',', ' '})
    if (auto sheet = split_alike(lines, Dialect{separator, true}, 2)) return sheet;
  if (!forced) return std::nullopt;
  // Tabs with two or more columns have failed above, so what can pass here is a sheet of one
  // column, each line being a single cell.
  if (auto sheet = split_alike(lines, Dialect{'\t', true}, 1)) return sheet;
  common::fail(common::Fault::input_file,
               path +
                   ": not a sample sheet: its lines do not split alike into tab-, semicolon-, "
                   "comma- or space-separated cells");
}

LabelList read_sample_sheet(const std::string& path, const SheetCells& cells,
                            const LabelTarget& target, const LabelFileOptions& options) {
  // The reading lives only for this expression, which is long enough for the references it holds.
  return SheetReading(path, cells, target, options).read();
}

}  // namespace sampletable
