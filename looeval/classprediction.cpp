#include "looeval/classprediction.hpp"

#include <cstddef>

namespace looeval {

int classprediction(std::span<const float> distances, std::span<const int> training_classes,
                    std::span<const int> class_symbols, int actual_label, VoteScratch& scratch) {
  const int k = neighbour_count(static_cast<int>(distances.size()));
  std::vector<int>& counts = scratch.counts;
  counts.assign(class_symbols.size(), 0);
  for (int place : scratch.nearest.first_places(distances, k))
    ++counts[static_cast<std::size_t>(training_classes[static_cast<std::size_t>(place)])];

  std::size_t best = 0;
  for (std::size_t c = 1; c < counts.size(); ++c)
    if (counts[c] > counts[best]) best = c;
  return class_symbols[best] == actual_label ? 1 : 0;
}

}  // namespace looeval
