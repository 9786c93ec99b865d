// The K-nearest-neighbour vote for one held-out sample.
#pragma once

#include <span>
#include <vector>

#include "looeval/nearest_places.hpp"

namespace looeval {

// Reusable scratch of classprediction.
struct VoteScratch {
  NearestPlaces nearest;
  std::vector<int> counts;
};

// Classifies one test sample from its distances to the n training samples (in training
// order) and the class of each training sample (its label's position in class_symbols):
// the first K = neighbour_count(n) places of the ascending exchange sort vote, the first
// class with the most votes wins (class 0 when nobody votes). Returns 1 when the winning
// symbol equals `actual_label`, else 0. The training order is left as it is.
int classprediction(std::span<const float> distances, std::span<const int> training_classes,
                    std::span<const int> class_symbols, int actual_label, VoteScratch& scratch);

}  // namespace looeval
