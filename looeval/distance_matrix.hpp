// Every distance of a table's pairs held at once, for tables whose samples are few beside their
// features: the tiles then need no order among themselves, and each sample takes its distances
// afterwards, on any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "looeval/distance_tile.hpp"
#include "looeval/streamed_places.hpp"

namespace looeval {

// The distances of all pairs a < b of `samples` samples, filled by the tile kernel (no pair is
// skipped: every bound is +inf), whose rows come before their columns. Tiles that share no
// pair may be computed on different threads at once.
class DistanceMatrix final : public PairSink {
 public:
  explicit DistanceMatrix(int samples);

  const float* sum_bounds() const override { return sum_bounds_.data(); }
  void take(int row, int column_first, unsigned for_row, unsigned for_column,
            const float* sums) override;

  // Offers `sample` its distance to every other sample, once each. Different samples may be
  // offered from different threads at once.
  void offer_all(int sample, StreamedPlaces& places) const;

 private:
  // The place of the pair (a, b), a < b.
  std::size_t at(int a, int b) const {
    const auto i = static_cast<std::size_t>(a);
    return i * (2 * static_cast<std::size_t>(samples_) - i - 1) / 2 +
           static_cast<std::size_t>(b - a - 1);
  }

  int samples_;
  std::vector<float> sum_bounds_;
  // The upper triangle row by row, left uninitialised: the tiles write every pair before any
  // is read, and first touch its pages on the threads that fill them.
  std::unique_ptr<float[]> distance_;
};

// Whether a table of `samples` x `features` is worth scoring through a DistanceMatrix on
// `threads` threads: only with several threads, features enough that the pairs' arithmetic
// outweighs their bookkeeping, and a matrix at most a quarter of the table's size.
bool worth_a_distance_matrix(int samples, int features, int threads);

}  // namespace looeval
