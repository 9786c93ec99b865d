/*
 * Holds the text handling and refusals that the readers of class labels share, so that a label is
 * judged alike whether it comes from a label file or from a field of the table. A bad label ends
 * the read through common::fail, with the path and line in front of the message.
 */
#include "sampletable/label_checks.hpp"

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "sampletable/expression.hpp"
#include "sampletable/fields.hpp"

namespace sampletable {

std::string unquoted(std::string_view text) {
  // A lone double quote is both first and last character, so the length test keeps it from being
  // taken for a quoted empty text.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::string(text);
  std::string out;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    out += text[i];
    // Skips the second quote of a pair: "a""b" in its outer quotes gives a"b. A single quote
    // inside is kept as it is.
    if (text[i] == '"' && text[i + 1] == '"') ++i;
  }
  return out;
}

void refuse_label_at(const std::string& path, int line, const std::string& what) {
  common::fail(common::Fault::input_file, path + ":" + std::to_string(line) + ": " + what);
}

void check_label(const std::string& path, const Label& label,
                 const std::vector<std::string>& sample_names, std::size_t i) {
  const std::string sample = sample_named(sample_names, i);
  if (label.text.empty())
    refuse_label_at(
        path, label.line,
        "an empty label for " + sample +
            ": every sample needs a class; drop the sample from the matrix or give it one");
  if (is_missing_marker(label.text))
    refuse_label_at(path, label.line,
                    "the label " + common::quoted(label.text) + " of " + sample +
                        " marks a missing class: every sample needs one; drop the sample from "
                        "the matrix or give it a class");
  if (label.text.find('\t') != std::string::npos)
    refuse_label_at(path, label.line,
                    "the label " + common::quoted(label.text) + " of " + sample +
                        " holds a tab: give one label per line and nothing else");
}

// Twelve items give the first ten and then ", and 2 more"; no items give an empty text.
std::string first_ten(const std::vector<std::string>& items) {
  constexpr std::size_t shown_items = 10;
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < shown_items; ++i)
    text.append(i == 0 ? "" : ", ").append(items[i]);
  if (items.size() > shown_items)
    text.append(", and ").append(std::to_string(items.size() - shown_items)).append(" more");
  return text;
}

}  // namespace sampletable
