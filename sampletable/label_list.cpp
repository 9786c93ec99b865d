/*
 * Produces one class label per sample, with the line each label came from, out of a label file or
 * a field of the table. read_label_file loads all lines first, because telling a sample sheet, a
 * header and a list of words apart needs the whole file. It offers the lines to split_sheet, and
 * only when that finds no sheet does read_one_column take over. That function settles the header,
 * then whether a label is a line or a word, then the count, and last the labels themselves. Each
 * step relies on the ones before it, since `begin` decides which lines are counted.
 */
#include "sampletable/label_list.hpp"

#include <unordered_map>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "sampletable/expression.hpp"
#include "sampletable/fields.hpp"
#include "sampletable/label_checks.hpp"
#include "sampletable/sample_sheet.hpp"

namespace sampletable {
namespace {

// The number of words of `text`: runs of characters other than blanks and tabs.
std::size_t count_words(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t';
    // Adds one at the first character of each word, so runs of blanks do not matter: "a  b" counts
    // 2.
    words += !blank && !in_word;
    in_word = !blank;
  }
  return words;
}

const char* const sheet_hint = "is this a sample sheet? give --sample-column/--label-column";

// How often each value stands on the lines [begin, end).
std::unordered_map<std::string, std::size_t> value_counts(const std::vector<std::string>& lines,
                                                          std::size_t begin, std::size_t end) {
  std::unordered_map<std::string, std::size_t> counts;
  // Quotes are taken off first, so a quoted and a bare spelling of the same label count as one
  // value.
  for (std::size_t i = begin; i < end; ++i) ++counts[unquoted(lines[i])];
  return counts;
}

// A file of one label per line (or word).
LabelList read_one_column(const std::string& path, const std::vector<std::string>& lines,
                          std::size_t end, const LabelTarget& target,
                          const LabelFileOptions& options) {
  const std::vector<std::string>& sample_names = target.sample_names;
  const LabelCountHint& hint = target.hint;
  std::size_t begin = 0;  // the first line of labels
  const bool header = options.header.value_or(false);

  const std::size_t samples = sample_names.size();
  LabelList list;
  list.class_hint = sheet_hint;
  // With a header announced, blank lines above it are skipped too; otherwise the blank line would
  // be dropped as the header and the real one read as a label.
  if (header) {
    while (begin < end && lines[begin].empty()) ++begin;
    if (begin == end)
      common::fail(common::Fault::input_file, path + ": no header line (the file is empty)");
    ++begin;
  }
  std::size_t words = 0;
  bool several_on_a_line = false;
  for (std::size_t i = begin; i < end; ++i) {
    const std::size_t on_line = count_words(lines[i]);
    words += on_line;
    // A line in double quotes is one label even with blanks inside, so it does not suggest a list
    // of words.
    several_on_a_line = several_on_a_line || (on_line > 1 && unquoted(lines[i]) == lines[i]);
  }
  // Either answer of the user about the header, yes or no, turns the guessing off. An empty first
  // line is never guessed to be a header.
  const bool may_guess = !options.header && begin < end && !lines[begin].empty();
  // For 4 samples, the lines class, a, a, b, b are 5 lines and 5 words, and "class" occurs once,
  // so it is dropped as a header. The word test spares a file with a blank line in between: a, b,
  // blank, a has 4 lines for 3 samples but exactly 3 words, and is read as a list of words.
  if (may_guess && end - begin == samples + 1 && words != samples) {
    // Whether the first line's value stands on no other line: a header, not a label.
    if (value_counts(lines, begin, end)[unquoted(lines[begin])] == 1) {
      list.notices.push_back(path + ": line " + std::to_string(begin + 1) + " " +
                             common::quoted(unquoted(lines[begin])) +
                             " is taken for a header: the file has one line more than the " +
                             std::to_string(samples) +
                             " samples, and no other line holds that value (--labels-header "
                             "says so outright)");
      ++begin;
    }
  } else if (may_guess && end - begin == samples && samples > 2) {
    // A first line that stands alone while every other value stands on several lines looks
    // like a header; read as a label it would shift every label by one sample.
    const auto counts = value_counts(lines, begin, end);
    // For 3 samples, the lines class, a, a are refused here: "class" occurs once and "a" twice.
    // With a, b, b, c the value c also occurs once, so the file passes. The bound on `samples`
    // matters for a single sample, where the loop has nothing to compare and the only label would
    // be refused.
    bool alone = counts.at(unquoted(lines[begin])) == 1;
    for (std::size_t i = begin + 1; alone && i < end; ++i)
      alone = counts.at(unquoted(lines[i])) > 1;
    if (alone)
      refuse_label_at(
          path, static_cast<int>(begin) + 1,
          common::quoted(unquoted(lines[begin])) +
              " stands on no other line, as a header would, while every other value stands on "
              "several; taken for a header it leaves " +
              std::to_string(samples - 1) + " labels for the " + std::to_string(samples) +
              " samples, taken for a label it makes a class of one sample. Give --labels-header "
              "if it is a header (and add the missing label), or --no-labels-header if it is "
              "the label of " +
              sample_named(sample_names, 0));
  }

  // As many lines as samples: a label per line. Otherwise as many words as samples: a list
  // of words. Otherwise the count is wrong, and told in words when a line holds several.
  const std::size_t line_count = end - begin;
  // A matching line count wins over the word count, so with 3 lines for 3 samples "a b" stays one
  // label. With 2 lines "a b" and "a" for 3 samples, the 3 words are the labels. When neither
  // count fits, this choice only decides what the refusal below counts.
  const bool by_line = line_count == samples || (words != samples && !several_on_a_line);
  std::vector<Label> labels;
  for (std::size_t i = begin; i < end; ++i) {
    // Blank lines inside the file were kept in `lines`, so the index plus one is still the line
    // number in the file.
    const int number = static_cast<int>(i) + 1;
    if (by_line) {
      labels.push_back({unquoted(lines[i]), number});
    } else {
      for (const std::string& word : split_words(lines[i]))
        labels.push_back({unquoted(word), number});
    }
  }

  // The default gene count of -1 equals no size, so a caller that leaves the hint unset gets no
  // advice about orientation.
  const std::string other =
      static_cast<long long>(labels.size()) == hint.genes
          ? "; " + std::to_string(labels.size()) + " is the number of genes: if the matrix has " +
                "its samples in " + hint.other_layout + ", give " + hint.other_option
          : "";
  // The label at index `samples` is the first without a sample, and its line is the one reported.
  // The header advice is added only for a surplus of exactly one, read by line, with no header
  // declared: there, dropping the first line would make the count fit.
  if (labels.size() > samples) {
    const Label& extra = labels[samples];
    const std::string header_hint = !header && labels.size() == samples + 1 && by_line
                                        ? "; if line " + std::to_string(labels.front().line) +
                                              " is a header, give --labels-header"
                                        : "";
    refuse_label_at(path, extra.line,
                    "the label " + common::quoted(extra.text) + " is one more than the " +
                        std::to_string(samples) + " samples" + other + header_hint);
  }
  // Labels are assigned in order, so the number of labels is also the index of the first sample
  // left without one.
  if (labels.size() < samples)
    common::fail(
        common::Fault::input_file,
        path + ": " + std::to_string(labels.size()) + " labels for " + std::to_string(samples) +
            " samples: " + sample_named(sample_names, labels.size()) + " has no label" + other);
  // The counts are equal by now, so index i is valid both for the labels and for the sample names.
  for (std::size_t i = 0; i < samples; ++i) check_label(path, labels[i], sample_names, i);
  for (std::size_t i = 0; i < samples; ++i) {
    list.labels.push_back(std::move(labels[i].text));
    list.lines.push_back(labels[i].line);
    list.kept.push_back(i);
  }
  return list;
}

}  // namespace

LabelList read_label_file(LineReader& in, const LabelTarget& target,
                          const LabelFileOptions& options) {
  const std::string path = in.path();
  std::vector<std::string> lines;
  std::string line;
  while (in.next(line)) lines.emplace_back(trim_blanks(line));
  // Only blank lines at the end are dropped, so that they do not upset the comparison of lines
  // with samples. One in the middle stays, and read by line it becomes an empty label that
  // check_label refuses.
  std::size_t end = lines.size();  // after the last non-blank line
  while (end > 0 && lines[end - 1].empty()) --end;
  lines.resize(end);

  // Naming either column is enough to ask for a sheet, even where the lines alone would not
  // suggest one.
  const bool forced = options.sample_column || options.label_column;
  if (std::optional<SheetCells> sheet = split_sheet(path, lines, forced, target))
    return read_sample_sheet(path, *sheet, target, options);
  if (options.drop_unlabelled)
    common::fail(common::Fault::usage_error,
                 path +
                     ": --drop-unlabelled needs a sample sheet, a file naming each sample "
                     "beside its class; this file holds labels alone");
  return read_one_column(path, lines, end, target, options);
}

// `cells`, `lines` and `sample_names` run in parallel, one entry per sample, so `lines` and
// `sample_names` must be at least as long as `cells`. The cells are taken as they stand, without
// removing quotes, and every sample is kept.
LabelList labels_from_table(const std::string& path, const std::string& field,
                            const std::vector<std::string>& cells, const std::vector<int>& lines,
                            const std::vector<std::string>& sample_names) {
  LabelList list;
  list.class_hint =
      "is " + common::quoted(field) + " the class column? give its name to --label-column";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    check_label(path, {cells[i], lines[i]}, sample_names, i);
    list.labels.push_back(cells[i]);
    list.lines.push_back(lines[i]);
    list.kept.push_back(i);
  }
  return list;
}

}  // namespace sampletable
