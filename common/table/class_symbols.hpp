// Class symbols: the distinct labels of the samples in order of first appearance, and each
// sample's position among them. Every program groups its samples this way.
#pragma once

#include <cstddef>
#include <span>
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

}  // namespace common
