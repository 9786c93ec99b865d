/*
 * Judges from labels and scores alone whether a table's classes can support a result, and words
 * the warning without printing it. Both warning functions return text or nothing, so the caller
 * decides where it goes. They share no state and need no order of calls.
 */
#include "common/run/class_warnings.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

namespace common {
bool is_single_class(std::span<const int> labels, int declared_classes) {
  // The empty check comes before labels[0] is read, so an empty table is not a single class.
  return declared_classes == 1 && !labels.empty() &&
         std::all_of(labels.begin(), labels.end(), [&](int label) { return label == labels[0]; });
}

std::optional<std::string> class_size_warning(std::span<const int> labels, int declared_classes,
                                              const std::function<std::string(int)>& name) {
  std::map<int, std::size_t> size;  // label -> samples
  for (int label : labels) ++size[label];
  if (size.size() < 2 || static_cast<int>(size.size()) != declared_classes) return std::nullopt;
  std::size_t single = 0;
  int first_single = 0;
  // The map runs in ascending label order, so the class named is the lowest label with one sample.
  for (const auto& [label, count] : size)
    if (count == 1 && single++ == 0) first_single = label;
  const std::size_t classes = size.size();
  const std::string single_name = name ? name(first_single) : std::to_string(first_single);
  // Tested first because more classes than half the samples forces some class down to one sample:
  // 3 classes for 5 samples warn here (6 > 5), 3 for 6 do not.
  if (classes * 2 > labels.size())
    return std::to_string(classes) + " classes for " + std::to_string(labels.size()) +
           " samples: most classes have too few samples for any gene to separate them, so "
           "the result says little (are the labels sample names?)";
  if (single == 1)
    return "the class " + single_name +
           " has a single sample: no gene can tell a class of one sample from the others "
           "reliably";
  if (single > 1)
    return std::to_string(single) + " classes have a single sample (class " + single_name +
           " among them): no gene can tell a class of one sample from the others reliably";
  return std::nullopt;
}

std::optional<std::string> low_information_warning(double best_relevance) {
  // Negated so that a NaN relevance gives no warning, like a value of exactly 0.05.
  if (!(best_relevance < low_relevance_bound)) return std::nullopt;
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.4f", best_relevance);
  return std::string("the most relevant gene has a relevance of only ") + figure +
         " (below 0.05): the dependency degree hardly separates these classes, so the "
         "selected genes carry little information; try a lower threshold (-t), fewer "
         "classes (merge similar ones), or another method for this table";
}

}  // namespace common
