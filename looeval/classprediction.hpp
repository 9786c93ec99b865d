// The K-nearest-neighbour vote for one test sample.
#pragma once

#include <span>
#include <vector>

#include "looeval/nearest_places.hpp"

namespace looeval {

// Reusable scratch of the vote; one per thread of work.
struct VoteScratch {
  NearestPlaces nearest;
  std::vector<int> counts;
  std::vector<float> distances;
};

// The first class with the most votes when each of `voters` votes for its class
// (classes[voter]); class 0 when nobody votes. `counts` is scratch.
int most_voted_class(std::span<const int> voters, std::span<const int> classes, int class_count,
                     std::vector<int>& counts);

// The class that the vote picks for a test sample, from its distances to the n training
// samples (in training order) and the class of each training sample (its label's position among
// the `class_count` class symbols): the first K = neighbour_count(n) places of the ascending
// exchange sort vote, the first class with the most votes wins (class 0 when nobody votes).
// The training order is left as it is.
int predicted_class(std::span<const float> distances, std::span<const int> training_classes,
                    int class_count, VoteScratch& scratch);

// 1 when the class that predicted_class picks has the symbol `actual_label`, else 0.
int classprediction(std::span<const float> distances, std::span<const int> training_classes,
                    std::span<const int> class_symbols, int actual_label, VoteScratch& scratch);

// The class that the vote picks for `query` (`features` values) among training samples held
// feature by feature (`training[j * samples + i]` is feature j of training sample i), with the
// distances of distances_to_query.
int classify_query(const float* training, int samples, int features, const float* query,
                   std::span<const int> training_classes, int class_count, VoteScratch& scratch);

}  // namespace looeval
