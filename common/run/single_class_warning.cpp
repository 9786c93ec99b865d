/*
 * Detects a table whose samples all share one label and prints one warning line for it on standard
 * error, letting the run go on.
 */
#include "common/run/single_class_warning.hpp"

#include <algorithm>
#include <cstdio>

namespace common {

bool is_single_class(std::span<const int> labels, int declared_classes) {
  // An empty table is ruled out before labels[0] is read.
  return declared_classes == 1 && !labels.empty() &&
         std::all_of(labels.begin(), labels.end(), [&](int label) { return label == labels[0]; });
}

void warn_if_single_class(const char* program, const std::string& table,
                          std::span<const int> labels, int declared_classes) {
  if (!is_single_class(labels, declared_classes)) return;
  std::fprintf(stderr, "%s: %s: warning: %s\n", program,
               table == "-" ? "standard input" : table.c_str(), single_class_note);
  std::fflush(stderr);
}

}  // namespace common
