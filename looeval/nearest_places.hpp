// The first places of the ascending exchange sort of a distance list, found without
// sorting all of it.
#pragma once

#include <span>
#include <vector>

namespace looeval {

// K for n training samples: the square root of n in double precision, truncated.
int neighbour_count(int n);

// The exchange sort of a list (for each place i in order and each later place j in order,
// exchange the two when distance i > distance j), carried out on the few elements that can
// reach its first `wanted` non-NaN places. `threshold` is the wanted-th smallest non-NaN
// distance of the list. `value` and `index` hold, in list order, some of the list's elements
// no larger than `threshold`: every one below it, and enough of the earliest equal to it that
// the first `wanted` held are the list's first `wanted` elements no larger than `threshold`.
// On return their first `wanted` entries are the elements that the sort puts in its first
// `wanted` non-NaN places, in order. `below` is scratch. O(size + wanted^2) time.
void sort_first_places(std::span<float> value, std::span<int> index, float threshold, int wanted,
                       std::vector<int>& below);

// Reusable scratch for first_places; one per thread of work.
class NearestPlaces {
 public:
  // The indices into `distances` of the elements that stand in places 0..k-1 (0 <= k <=
  // size) after the exchange sort. A NaN never moves. The view is valid until the next call.
  // O(size + k^2) time, O(size) scratch.
  std::span<const int> first_places(std::span<const float> distances, int k);

 private:
  // A value no smaller than the wanted-th smallest non-NaN distance (there are at least
  // `wanted` of them).
  float sample_bound(std::span<const float> distances, int wanted);

  std::vector<int> places_;             // the result
  std::vector<float> values_;           // values whose wanted-th smallest is sought
  std::vector<float> candidate_value_;  // the distances up to a bound, in order
  std::vector<int> candidate_index_;
  std::vector<float> kept_value_;  // the elements no larger than the threshold, in order
  std::vector<int> kept_index_;
  std::vector<int> below_;  // scratch of sort_first_places
  std::vector<int> order_;  // the kept elements by distance
};

}  // namespace looeval
