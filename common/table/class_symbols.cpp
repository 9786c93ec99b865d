#include "common/table/class_symbols.hpp"

#include <algorithm>
#include <string>

#include "common/base/failure.hpp"

namespace common {

void require_class_count(int found, int declared) {
  if (declared <= 0 || found != declared)
    fail(Fault::program, "the table declares " + std::to_string(declared) +
                             " classes but its labels take " + std::to_string(found) +
                             " distinct values");
}

bool is_single_class(std::span<const int> labels, int declared_classes) {
  return declared_classes == 1 && !labels.empty() &&
         std::all_of(labels.begin(), labels.end(), [&](int label) { return label == labels[0]; });
}

std::string single_class_warning(const std::string& table) {
  return (table == "-" ? std::string("standard input") : table) + ": warning: " + single_class_note;
}

}  // namespace common
