#include "sampletable/label_list.hpp"

#include <optional>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "sampletable/expression.hpp"
#include "sampletable/fields.hpp"

namespace sampletable {
namespace {

struct Label {
  std::string text;
  int line = 0;
};

// `text` without the double quotes around it, a doubled quote inside standing for one.
std::string unquoted(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::string(text);
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    out += text[i];
    if (text[i] == '"' && text[i + 1] == '"') ++i;
  }
  return out;
}

// The number of words of `text`: runs of characters other than blanks and tabs.
std::size_t count_words(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t';
    words += !blank && !in_word;
    in_word = !blank;
  }
  return words;
}

[[noreturn]] void refuse_at(const std::string& path, int line, const std::string& what) {
  common::fail(common::Fault::input_file, path + ":" + std::to_string(line) + ": " + what);
}

void check_label(const std::string& path, const Label& label,
                 const std::vector<std::string>& sample_names, std::size_t i) {
  const std::string sample = sample_named(sample_names, i);
  if (label.text.empty())
    refuse_at(path, label.line,
              "an empty label for " + sample +
                  ": every sample needs a class; drop the sample from the matrix or give it one");
  if (is_missing_marker(label.text))
    refuse_at(path, label.line,
              "the label " + common::quoted(label.text) + " of " + sample +
                  " marks a missing class: every sample needs one; drop the sample from the "
                  "matrix or give it a class");
  if (label.text.find('\t') != std::string::npos)
    refuse_at(path, label.line,
              "the label " + common::quoted(label.text) + " of " + sample +
                  " holds a tab: give one label per line and nothing else");
}

}  // namespace

LabelList read_label_list(LineReader& in, const std::vector<std::string>& sample_names,
                          const LabelCountHint& hint, bool header) {
  const std::string& path = in.path();
  std::vector<std::string> lines;
  std::string line;
  while (in.next(line)) lines.emplace_back(trim_blanks(line));
  std::size_t end = lines.size();  // after the last non-blank line
  while (end > 0 && lines[end - 1].empty()) --end;
  std::size_t begin = 0;  // the first line of labels

  const std::size_t samples = sample_names.size();
  LabelList list;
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
    several_on_a_line = several_on_a_line || (on_line > 1 && unquoted(lines[i]) == lines[i]);
  }
  // Whether the first line's value stands on no other line: a header, not a label.
  const auto unique_first = [&] {
    const std::string first = unquoted(lines[begin]);
    for (std::size_t i = begin + 1; i < end; ++i)
      if (unquoted(lines[i]) == first) return false;
    return true;
  };
  if (!header && end - begin == samples + 1 && words != samples && !lines[begin].empty() &&
      unique_first()) {
    list.notices.push_back(path + ": line " + std::to_string(begin + 1) + " " +
                           common::quoted(unquoted(lines[begin])) +
                           " is taken for a header: the file has one line more than the " +
                           std::to_string(samples) +
                           " samples, and no other line holds that value (--labels-header "
                           "says so outright)");
    ++begin;
  }

  // As many lines as samples: a label per line. Otherwise as many words as samples: a list
  // of words. Otherwise the count is wrong, and told in words when a line holds several.
  const std::size_t line_count = end - begin;
  const bool by_line = line_count == samples || (words != samples && !several_on_a_line);
  std::vector<Label> labels;
  for (std::size_t i = begin; i < end; ++i) {
    const int number = static_cast<int>(i) + 1;
    if (by_line) {
      labels.push_back({unquoted(lines[i]), number});
    } else {
      for (const std::string& word : split_words(lines[i]))
        labels.push_back({unquoted(word), number});
    }
  }

  const std::string other =
      static_cast<long long>(labels.size()) == hint.genes
          ? "; " + std::to_string(labels.size()) + " is the number of genes: if the matrix has " +
                "its samples in " + hint.other_layout + ", give " + hint.other_option
          : "";
  if (labels.size() > samples) {
    const Label& extra = labels[samples];
    const std::string header_hint = !header && labels.size() == samples + 1 && by_line
                                        ? "; if line " + std::to_string(labels.front().line) +
                                              " is a header, give --labels-header"
                                        : "";
    refuse_at(path, extra.line,
              "the label " + common::quoted(extra.text) + " is one more than the " +
                  std::to_string(samples) + " samples" + other + header_hint);
  }
  if (labels.size() < samples)
    common::fail(
        common::Fault::input_file,
        path + ": " + std::to_string(labels.size()) + " labels for " + std::to_string(samples) +
            " samples: " + sample_named(sample_names, labels.size()) + " has no label" + other);
  for (std::size_t i = 0; i < samples; ++i) check_label(path, labels[i], sample_names, i);
  for (Label& label : labels) list.labels.push_back(std::move(label.text));
  return list;
}

}  // namespace sampletable
