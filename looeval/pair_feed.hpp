// Hands the distance of a pair to both of its samples' first places, with a sum bound per
// sample that lets the tile kernel skip the many pairs that cannot change them.
#pragma once

#include <vector>

#include "looeval/distance_tile.hpp"
#include "looeval/streamed_places.hpp"

namespace looeval {

// A float sum above which the distance (float)sqrt((double)sum) is above `distance` (not
// negative, not NaN): the filter that keeps the square roots off the common path.
float sum_bound(float distance);

// The sink of the tile kernel for `places`. Pairs taken at the same time from different
// threads must share no sample.
class PairFeed final : public PairSink {
 public:
  PairFeed(StreamedPlaces& places, int samples);

  const float* sum_bounds() const override { return sum_bounds_.data(); }
  // Offers each pair's distance to each of its samples whose bound the sum was not above.
  void take(int row, int column_first, unsigned for_row, unsigned for_column,
            const float* sums) override;

 private:
  void offer(int sample, int other, float distance);

  StreamedPlaces& places_;
  std::vector<float> sum_bounds_;  // sum_bound(places_.bound(s)), padded to whole groups
};

}  // namespace looeval
