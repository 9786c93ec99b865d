// The class symbols of a table: its distinct labels in order of first appearance.
#pragma once

#include <span>
#include <vector>

namespace looeval {

struct ClassSymbols {
  std::vector<int> class_symbols;  // distinct labels, in order of first appearance
  std::vector<int> sample_class;   // sample_class[i]: position of label i in class_symbols
};

// Collects the distinct labels of `labels` in order of first appearance and the position of
// every label among them. Fails with Fault::program unless there are exactly `classes` of
// them (so a declared count of 0 or less always fails). Storage grows with the labels seen,
// never with the declared count.
ClassSymbols findclasssymbol(std::span<const int> labels, int classes);

}  // namespace looeval
