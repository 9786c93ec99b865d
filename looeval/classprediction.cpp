/*
 * Classifies a sample by its nearest training samples: classify_query fills the distances,
 * predicted_class picks the nearest places, and most_voted_class counts their votes. One
 * VoteScratch carries the buffers through these steps, so concurrent calls need one each.
 */
#include "looeval/classprediction.hpp"

#include <cstddef>

#include "looeval/query_distances.hpp"

namespace looeval {

int most_voted_class(std::span<const int> voters, std::span<const int> classes, int class_count,
                     std::vector<int>& counts) {
  // Also clears the votes left by the previous call.
  counts.assign(static_cast<std::size_t>(class_count), 0);
  for (int voter : voters)
    ++counts[static_cast<std::size_t>(classes[static_cast<std::size_t>(voter)])];
  std::size_t best = 0;
  // Only a strictly larger count replaces the leader, so votes {2, 3, 3} give class 1.
  for (std::size_t c = 1; c < counts.size(); ++c)
    if (counts[c] > counts[best]) best = c;
  return static_cast<int>(best);
}

int predicted_class(std::span<const float> distances, std::span<const int> training_classes,
                    int class_count, VoteScratch& scratch) {
  const int k = neighbour_count(static_cast<int>(distances.size()));
  return most_voted_class(scratch.nearest.first_places(distances, k), training_classes, class_count,
                          scratch.counts);
}

int classprediction(std::span<const float> distances, std::span<const int> training_classes,
                    std::span<const int> class_symbols, int actual_label, VoteScratch& scratch) {
  // The vote yields a position, which class_symbols turns back into a label.
  const int winner =
      predicted_class(distances, training_classes, static_cast<int>(class_symbols.size()), scratch);
  return class_symbols[static_cast<std::size_t>(winner)] == actual_label ? 1 : 0;
}

int classify_query(const float* training, int samples, int features, const float* query,
                   std::span<const int> training_classes, int class_count, VoteScratch& scratch) {
  // Old values need no clearing, as distances_to_query zeroes the range before adding.
  scratch.distances.resize(static_cast<std::size_t>(samples));
  distances_to_query(training, samples, features, query, scratch.distances.data());
  return predicted_class(scratch.distances, training_classes, class_count, scratch);
}

}  // namespace looeval
