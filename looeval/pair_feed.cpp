#include "looeval/pair_feed.hpp"
#include "looeval/distance_step.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace looeval {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// The next float above a float that is neither negative nor NaN (+inf stays).
float next_up(float x) {
  return x == infinity ? x : std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) + 1);
}

}  // namespace

// With u the next float above `distance`: a sum s whose distance is at most `distance` has
// sqrt(s) < u, as rounding (to double, then to float) never carries a value at or above the
// float u below it. So s < u * u (exact in double: 24-bit significands), and s is below the
// first float at or above u * u.
float sum_bound(float distance) {
  if (distance == infinity) return infinity;
  const double up = next_up(distance);
  const double square = up * up;
  const auto bound = static_cast<float>(square);
  return static_cast<double>(bound) < square ? next_up(bound) : bound;
}

PairFeed::PairFeed(StreamedPlaces& places, int samples)
    : places_(places),
      sum_bounds_(static_cast<std::size_t>((samples + TileTable::group - 1) / TileTable::group *
                                           TileTable::group),
                  infinity) {}

void PairFeed::offer(int sample, int other, float distance) {
  if (places_.offer(sample, other, distance))
    sum_bounds_[static_cast<std::size_t>(sample)] = sum_bound(places_.bound(sample));
}

// The row's offers, then the columns': each side a loop over its bits, with no branch on
// which way a pair goes. A bound lowered by an offer meanwhile only lets through a pair it no
// longer needed to (StreamedPlaces::offer checks each key against its limit).
void PairFeed::take(int row, int column_first, unsigned for_row, unsigned for_column,
                    const float* sums) {
  float distances[TileTable::group];
  for (unsigned both = for_row | for_column; both != 0; both &= both - 1) {
    const int c = __builtin_ctz(both);
    distances[c] = distance_of_sum(sums[c]);
  }
  for (; for_row != 0; for_row &= for_row - 1) {
    const int c = __builtin_ctz(for_row);
    offer(row, column_first + c, distances[c]);
  }
  for (; for_column != 0; for_column &= for_column - 1) {
    const int c = __builtin_ctz(for_column);
    offer(column_first + c, row, distances[c]);
  }
}

}  // namespace looeval
