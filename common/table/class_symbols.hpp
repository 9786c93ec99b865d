// Class symbols: the distinct labels of the samples in order of first appearance, and each
// sample's position among them. Every program groups its samples this way.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace common {

template <class Label>
struct ClassSymbols {
  std::vector<Label> class_symbols;  // the distinct labels, in order of first appearance
  std::vector<int> sample_class;     // sample_class[i]: position of sample i's label
  int count() const { return static_cast<int>(class_symbols.size()); }
};

// Collects the class symbols of `labels`, in time linear in their number. Storage grows with
// the labels seen, never with a declared count.
template <class Label>
ClassSymbols<Label> collect_class_symbols(std::span<const Label> labels) {
  ClassSymbols<Label> found;
  found.sample_class.reserve(labels.size());
  std::unordered_map<Label, int> position;
  for (const Label& label : labels) {
    auto [slot, added] = position.try_emplace(label, found.count());
    if (added) found.class_symbols.push_back(label);
    found.sample_class.push_back(slot->second);
  }
  return found;
}

// Fails with Fault::program unless `found` distinct labels equal the `declared` class count
// (so always when `declared` <= 0).
void require_class_count(int found, int declared);

// Whether the table holds one class: `declared_classes` is 1 and every one of `labels` (at
// least one) is the same. Such a table is valid, but a supervised result on it cannot
// separate classes, which the programs warn about.
bool is_single_class(std::span<const int> labels, int declared_classes);

// What the programs say of such a table, and the in-memory calls' refusal of one.
inline constexpr const char* single_class_note =
    "every sample has the same label, so the result says nothing about separating classes";

// The programs' warning: "TABLE: warning: every sample has the same label, ..."; `table` is the
// input path ("-": standard input).
std::string single_class_warning(const std::string& table);

}  // namespace common
