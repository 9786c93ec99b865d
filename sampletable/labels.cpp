#include "sampletable/labels.hpp"

#include <unordered_map>

namespace sampletable {

NumberedLabels number_by_first_appearance(const std::vector<std::string>& class_of_sample) {
  NumberedLabels numbered;
  std::unordered_map<std::string, int> number_of;
  numbered.labels.reserve(class_of_sample.size());
  for (const std::string& name : class_of_sample) {
    auto [slot, added] = number_of.try_emplace(name, numbered.classes() + 1);
    if (added) numbered.class_names.push_back(name);
    numbered.labels.push_back(slot->second);
  }
  return numbered;
}

}  // namespace sampletable
