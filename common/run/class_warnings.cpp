#include "common/run/class_warnings.hpp"

#include <cstdio>
#include <map>

namespace common {
namespace {

void warn(const char* program, const std::string& table, const std::string& what) {
  std::fprintf(stderr, "%s: %s: warning: %s\n", program,
               table == "-" ? "standard input" : table.c_str(), what.c_str());
  std::fflush(stderr);
}

}  // namespace

std::optional<std::string> class_size_warning(std::span<const int> labels, int declared_classes) {
  std::map<int, std::size_t> size;  // label -> samples
  for (int label : labels) ++size[label];
  if (size.size() < 2 || static_cast<int>(size.size()) != declared_classes) return std::nullopt;
  std::size_t single = 0;
  int first_single = 0;
  for (const auto& [label, count] : size)
    if (count == 1 && single++ == 0) first_single = label;
  const std::size_t classes = size.size();
  if (classes * 2 > labels.size())
    return std::to_string(classes) + " classes for " + std::to_string(labels.size()) +
           " samples: most classes have too few samples for any gene to separate them, so "
           "the result says little (are the labels sample names?)";
  if (single == 1)
    return "the class " + std::to_string(first_single) +
           " has a single sample: no gene can tell a class of one sample from the others "
           "reliably";
  if (single > 1)
    return std::to_string(single) + " classes have a single sample (class " +
           std::to_string(first_single) +
           " among them): no gene can tell a class of one sample from the others reliably";
  return std::nullopt;
}

std::optional<std::string> low_information_warning(double best_relevance) {
  if (!(best_relevance < low_relevance_bound)) return std::nullopt;
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.4f", best_relevance);
  return std::string("the most relevant gene has a relevance of only ") + figure +
         " (below 0.05): the dependency degree hardly separates these classes, so the "
         "selected genes carry little information; try a lower threshold (-t), fewer "
         "classes (merge similar ones), or another method for this table";
}

void warn_about_classes(const char* program, const std::string& table, std::span<const int> labels,
                        int declared_classes) {
  if (auto warning = class_size_warning(labels, declared_classes)) warn(program, table, *warning);
}

void warn_if_little_information(const char* program, const std::string& table,
                                double best_relevance) {
  if (auto warning = low_information_warning(best_relevance)) warn(program, table, *warning);
}

}  // namespace common
