/*
 * Turns class names into numbers and judges whether the classes can serve to select genes. The
 * numbers start at 1 while the names are stored from 0, so each lookup of a name or a tally by
 * class shifts by one. The two checks read the finished NumberedLabels without changing it: one
 * refuses a single class, the other refuses or warns about classes of one sample.
 */
#include "sampletable/labels.hpp"

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/class_symbols.hpp"
#include "sampletable/expression.hpp"
#include "sampletable/fields.hpp"
#include "sampletable/label_checks.hpp"

namespace sampletable {

NumberedLabels number_by_first_appearance(const std::vector<std::string>& class_of_sample) {
  common::ClassSymbols<std::string> found =
      common::collect_class_symbols(std::span<const std::string>(class_of_sample));
  NumberedLabels numbered;
  numbered.class_names = std::move(found.class_symbols);
  numbered.labels.reserve(found.sample_class.size());
  // The positions found are indices into the class names; b, a, b gives the names b, a and the
  // labels 1, 2, 1.
  for (int position : found.sample_class) numbered.labels.push_back(position + 1);
  return numbered;
}

void require_two_classes(const NumberedLabels& labels, const std::string& path) {
  if (labels.classes() == 1)
    common::fail(common::Fault::input_file,
                 path + ": every sample has the class " + common::quoted(labels.class_names[0]) +
                     ": genes are selected by how well they tell classes apart, so at least "
                     "two classes are needed");
}

std::optional<std::string> check_class_sizes(const NumberedLabels& labels, const std::string& path,
                                             const std::vector<std::string>& sample_names,
                                             const std::string& hint) {
  const auto classes = static_cast<std::size_t>(labels.classes());
  std::vector<std::size_t> size(classes, 0), sample_of(classes, 0);
  for (std::size_t s = 0; s < labels.labels.size(); ++s) {
    // Labels must lie in 1..C: a 0 would wrap to a huge index and reach outside both vectors.
    const auto k = static_cast<std::size_t>(labels.labels[s] - 1);
    ++size[k];
    // Later samples overwrite earlier ones, so the entry is meaningful only for a class of size
    // one, which is where it is read.
    sample_of[k] = s;
  }
  std::vector<std::string> single;  // "'CLASS' of sample 'NAME' (sample S)"
  std::string only;                 // the only one: "'CLASS' has a single sample, 'NAME' (...)"
  for (std::size_t k = 0; k < classes; ++k)
    if (size[k] == 1) {
      single.push_back(common::quoted(labels.class_names[k]) + " of " +
                       sample_named(sample_names, sample_of[k]));
      // Cuts off the seven characters of "sample " with which sample_named begins, since the
      // sentence already says "sample". A change of that wording must be matched here. `only` is
      // overwritten by each such class and used only when there is exactly one.
      only = common::quoted(labels.class_names[k]) + " has a single sample, " +
             sample_named(sample_names, sample_of[k]).substr(7);
    }
  if (single.empty()) return std::nullopt;
  const std::string tail = hint.empty() ? std::string() : ": " + hint;
  // This case also meets the test for more than half below, so it has to come first to get its own
  // message.
  if (single.size() == classes)
    common::fail(common::Fault::input_file,
                 path + ": " + std::to_string(classes) + " classes for " +
                     std::to_string(labels.labels.size()) +
                     " samples, each class a single sample: genes are selected by how well "
                     "they tell classes apart, which needs classes of several samples" +
                     tail);
  // Doubling avoids the rounding of a division: of 5 classes, 3 single ones are refused (6 > 5),
  // while 2 of 4 only bring the warning.
  if (single.size() * 2 > classes)
    common::fail(common::Fault::input_file,
                 path + ": " + std::to_string(single.size()) + " of the " +
                     std::to_string(classes) + " classes have a single sample (" +
                     first_ten(single) +
                     "): genes are selected by how well they tell classes apart, which needs "
                     "classes of several samples" +
                     tail);
  return path + ": warning: " +
         (single.size() == 1 ? "the class " + only
                             : std::to_string(single.size()) +
                                   " classes have a single sample: " + first_ten(single)) +
         "; no gene can tell a class of one sample from the others reliably";
}

}  // namespace sampletable
