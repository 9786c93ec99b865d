/*
 * Stores the tiles' distances in one triangular array, which offer_all reads back sample by
 * sample. The take calls for a sample's pairs must be done before it is offered, since the array
 * starts uninitialised.
 */
#include "looeval/distance_matrix.hpp"

#include <limits>

#include "looeval/distance_step.hpp"

namespace looeval {

DistanceMatrix::DistanceMatrix(int samples)
    : samples_(samples),
      sum_bounds_(static_cast<std::size_t>((samples + TileTable::group - 1) / TileTable::group *
                                           TileTable::group),
                  std::numeric_limits<float>::infinity()),
      distance_(std::make_unique_for_overwrite<float[]>(
          static_cast<std::size_t>(samples) *
          static_cast<std::size_t>(samples > 0 ? samples - 1 : 0) / 2)) {}

// With every bound +inf each pair within the tile comes with both bits set (a NaN too).
void DistanceMatrix::take(int row, int column_first, unsigned for_row, unsigned for_column,
                          const float* sums) {
  // Each pass clears the lowest set bit, so bits 0b101 store the columns at offsets 0 and 2.
  for (unsigned both = for_row | for_column; both != 0; both &= both - 1) {
    const int c = __builtin_ctz(both);
    distance_[at(row, column_first + c)] = distance_of_sum(sums[c]);
  }
}

// The smaller index is the row, so the pair's arguments swap at the sample itself.
void DistanceMatrix::offer_all(int sample, StreamedPlaces& places) const {
  for (int a = 0; a < sample; ++a) places.offer(sample, a, distance_[at(a, sample)]);
  for (int b = sample + 1; b < samples_; ++b) places.offer(sample, b, distance_[at(sample, b)]);
}

bool worth_a_distance_matrix(int samples, int features, int threads) {
  constexpr int wide = 256;  // features: more than one sweep of the tile kernel
  // The last test amounts to samples - 1 <= features / 2: with 1000 features, at most 501 samples
  // pass. Doubles keep the products from overflowing int.
  return threads > 1 && features > wide &&
         static_cast<double>(samples) * (samples - 1) / 2 <=
             static_cast<double>(samples) * features / 4;
}

}  // namespace looeval
