// Class labels numbered 1..C in the order in which the samples first show them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sampletable {

struct NumberedLabels {
  std::vector<int> labels;               // labels[i] in 1..C, the class of sample i
  std::vector<std::string> class_names;  // class k is class_names[k-1]
  int classes() const { return static_cast<int>(class_names.size()); }
};

// Numbers the distinct class names of `class_of_sample` by first appearance.
NumberedLabels number_by_first_appearance(const std::vector<std::string>& class_of_sample);

// Fails with Fault::input_file, naming `path` and the class, when every sample has the same
// class: genes are ranked by how well they tell classes apart, so one class ranks none.
void require_two_classes(const NumberedLabels& labels, const std::string& path);

// Fails with Fault::input_file, naming `path`, when every class or more than half of the
// classes hold a single sample: such labels are nearly always sample names or a file read the
// wrong way, and a class of one sample tells nothing about separating classes; `hint` says
// what to try. Otherwise returns a warning naming each class of one sample, with its sample
// of `sample_names` (nothing when there is none).
std::optional<std::string> check_class_sizes(const NumberedLabels& labels, const std::string& path,
                                             const std::vector<std::string>& sample_names,
                                             const std::string& hint);

}  // namespace sampletable
