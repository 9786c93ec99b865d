#include "sampletable/labels.hpp"

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/class_symbols.hpp"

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

void require_two_classes(const NumberedLabels& labels, const std::string& path) {
  if (labels.classes() == 1)
    common::fail(common::Fault::input_file,
                 path + ": every sample has the class " + common::quoted(labels.class_names[0]) +
                     ": genes are selected by how well they tell classes apart, so at least "
                     "two classes are needed");
}

}  // namespace sampletable
