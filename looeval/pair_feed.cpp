#include "looeval/pair_feed.hpp"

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

void PairFeed::take(int row, int column, float sum) {
  const float distance = static_cast<float>(std::sqrt(static_cast<double>(sum)));
  if (!(sum > sum_bounds_[static_cast<std::size_t>(row)])) offer(row, column, distance);
  if (!(sum > sum_bounds_[static_cast<std::size_t>(column)])) offer(column, row, distance);
}

}  // namespace looeval
