#include "sampletable/labels.hpp"

#include "common/class_symbols.hpp"

namespace sampletable {

NumberedLabels number_by_first_appearance(const std::vector<std::string>& class_of_sample) {
  common::ClassSymbols<std::string> found =
      common::collect_class_symbols(std::span<const std::string>(class_of_sample));
  NumberedLabels numbered;
  numbered.class_names = std::move(found.class_symbols);
  numbered.labels.reserve(found.sample_class.size());
  for (int position : found.sample_class) numbered.labels.push_back(position + 1);
  return numbered;
}

}  // namespace sampletable
