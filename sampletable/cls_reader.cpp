/*
 * Turns a class file into one class name per sample, in sample order. The first line fixes the two
 * counts, an optional names line fills ClassNames, and the labels after it are resolved one by one
 * through class_of_label. A label's place among all labels, not its line, decides which sample it
 * belongs to. The counts announced at the top are checked against the names, the labels and the
 * distinct classes found.
 */
#include "sampletable/cls_reader.hpp"

#include <unordered_map>
#include <unordered_set>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "sampletable/expression.hpp"
#include "sampletable/fields.hpp"
#include "sampletable/line_reader.hpp"

namespace sampletable {
namespace {

// Zero is refused along with text that is no number, so both counts can later be cast to an
// unsigned type without wrapping.
int header_count(const LineReader& in, const std::string& word, const char* what) {
  int value = 0;
  if (!common::parse_int32(word, value) || value < 1)
    in.refuse("expected the number of " + std::string(what) + " (a positive integer), found " +
              common::quoted(word));
  return value;
}

// The class names of the "#" line, in order, and the place of each: a file may name tens of
// thousands of classes, so each label is looked up by hash.
struct ClassNames {
  // The vector resolves class numbers and the map recognises names. An empty vector means that no
  // names line has been read.
  std::vector<std::string> in_order;
  std::unordered_map<std::string, std::size_t> place;
};

// The class name a label stands for: a name of the "#" line, or a class number 0..C-1.
std::string class_of_label(const LineReader& in, const std::string& label, const ClassNames& names,
                           const std::vector<std::string>& sample_names, std::size_t i) {
  // Without a names line a label stands for itself, even a number: "0" stays "0".
  if (names.in_order.empty()) return label;
  // Names go before numbers: if the names line reads "1 0", the label "1" is the class named 1,
  // not the second class.
  if (names.place.count(label)) return label;
  // With the names "ALL AML", the label "1" gives "AML", while "2" is out of range and refused.
  int number = 0;
  if (common::parse_int32(label, number) && number >= 0 &&
      static_cast<std::size_t>(number) < names.in_order.size())
    return names.in_order[static_cast<std::size_t>(number)];
  in.refuse("the label " + common::quoted(label) + " of " + sample_named(sample_names, i) +
            " is neither a class name of line 2 nor a class number 0.." +
            std::to_string(names.in_order.size() - 1));
}

}  // namespace

std::vector<std::string> read_cls(LineReader& in, const std::vector<std::string>& sample_names) {
  const std::string& path = in.path();
  std::string line;
  if (!in.next(line))
    common::fail(common::Fault::input_file,
                 path + ":1: expected the line 'samples classes 1', found the end of the file");
  auto first = split_words(line);
  if (!first.empty() && first[0] == "#numeric")
    in.refuse("a continuous (#numeric) class file holds no class labels");
  if (first.size() != 3)
    in.refuse("expected the line 'samples classes 1' (three numbers), found " +
              common::quoted(line));
  const int samples = header_count(in, first[0], "samples");
  const int classes = header_count(in, first[1], "classes");
  if (first[2] != "1")
    in.refuse("expected 1 as the third number of the first line, found " +
              common::quoted(first[2]));
  // Past this check `samples` equals sample_names.size(), which the sample lookups in the messages
  // below rely on.
  if (samples != static_cast<int>(sample_names.size()))
    in.refuse("the class file is for " + std::to_string(samples) +
              " samples, the expression file has " + std::to_string(sample_names.size()));

  ClassNames names;
  std::vector<std::string> class_of_sample;
  while (in.next(line)) {
    auto words = split_words(line);
    if (words.empty()) continue;
    // Only the first line after the counts can name the classes.
    if (names.in_order.empty() && class_of_sample.empty() && words[0][0] == '#') {
      // "# ALL AML" leaves an empty first word, which is dropped; "#ALL AML" leaves "ALL". Both
      // give two names.
      words[0].erase(0, 1);
      if (words[0].empty()) words.erase(words.begin());
      if (static_cast<int>(words.size()) != classes)
        in.refuse("the names line names " + std::to_string(words.size()) +
                  " classes, the first line announces " + std::to_string(classes));
      for (std::size_t k = 0; k < words.size(); ++k)
        if (!names.place.try_emplace(words[k], k).second)
          in.refuse("the class name " + common::quoted(words[k]) +
                    " stands twice on the names line");
      // At least one class was announced, so the list is now non-empty: a later line starting with
      // '#' is read as labels, and class_of_label begins to look names up.
      names.in_order = std::move(words);
      continue;
    }
    for (const std::string& label : words) {
      // The number of labels so far is the index of the next sample, so labels may be spread over
      // lines in any way.
      std::size_t i = class_of_sample.size();
      // Tested before the label is resolved, because i would lie beyond sample_names in a message.
      if (i == static_cast<std::size_t>(samples))
        in.refuse("the label " + common::quoted(label) + " is one more than the " +
                  std::to_string(samples) + " samples");
      class_of_sample.push_back(class_of_label(in, label, names, sample_names, i));
    }
  }
  const std::size_t found = class_of_sample.size();
  // Labels fill the samples from the front, so index `found` is the first sample without one.
  if (found < static_cast<std::size_t>(samples))
    common::fail(common::Fault::input_file,
                 path + ":" + std::to_string(in.line_number()) + ": the file ends after " +
                     std::to_string(found) + " of the " + std::to_string(samples) +
                     " labels: " + sample_named(sample_names, found) + " has no label");
  // Counted after resolving, so "0" and the name it stands for are one class. A class announced
  // but used by no sample makes the file fail.
  const std::unordered_set<std::string> distinct(class_of_sample.begin(), class_of_sample.end());
  if (static_cast<int>(distinct.size()) != classes)
    common::fail(common::Fault::input_file, path + ": the labels take " +
                                                std::to_string(distinct.size()) +
                                                " distinct values, the first line announces " +
                                                std::to_string(classes) + " classes");
  return class_of_sample;
}

}  // namespace sampletable
