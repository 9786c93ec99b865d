// The class symbols of a table: its distinct labels in order of first appearance.
#pragma once

#include <span>

#include "common/table/class_symbols.hpp"

namespace looeval {

using ClassSymbols = common::ClassSymbols<int>;

// Collects the distinct labels of `labels` in order of first appearance and the position of
// every label among them. Fails with Fault::program unless there are exactly `classes` of
// them (so a declared count of 0 or less always fails).
ClassSymbols findclasssymbol(std::span<const int> labels, int classes);

}  // namespace looeval
