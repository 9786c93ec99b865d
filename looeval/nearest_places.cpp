#include "nearest_places.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace looeval {

int neighbour_count(int n) {
  return static_cast<int>(std::sqrt(static_cast<double>(n)));
}

// Why this equals the exchange sort in its first k places:
//
// 1. Every comparison with a NaN is false, so a NaN neither moves nor is passed: the
//    non-NaN elements are exchange-sorted among themselves into the non-NaN places. Of the
//    first k places, k' hold non-NaN elements, and they receive the first k' results of
//    sorting the non-NaN subsequence.
// 2. Let t be the k'-th smallest non-NaN value. A pass whose carried value is at most t
//    never exchanges with an element above t; a pass that starts with an element above t
//    carries it only up to the first element at most t and leaves it there. So the elements
//    at most t keep exactly the relative order that sorting them alone gives, and the first
//    k' results equal those of sorting the subsequence of elements at most t.
// 3. In that subsequence the carried value never exceeds t, so elements equal to t are never
//    exchanged with it: a pass only visits the places holding a value below t (fewer than
//    k' of them). A place leaves that set when it receives a value equal to t, so the
//    sorted list of such places only shrinks, and each pass costs O(k').
// Keeps candidates below a bound that only falls: whenever 2 * wanted are held, the
// wanted smallest of them stay and the largest of those becomes the bound. Every value
// below the bound is held, so the wanted-th smallest held is that of all: O(size) time
// whatever the order of the values.
float NearestPlaces::smallest(std::span<const float> distances, int wanted) {
  const auto keep = static_cast<std::size_t>(wanted);
  values_.clear();
  std::size_t i = 0;
  for (; i < distances.size() && values_.size() < keep; ++i)
    if (!std::isnan(distances[i])) values_.push_back(distances[i]);
  float bound = *std::max_element(values_.begin(), values_.end());
  for (; i < distances.size(); ++i) {
    const float d = distances[i];
    if (!(d < bound)) continue;
    values_.push_back(d);
    if (values_.size() == 2 * keep) {
      std::nth_element(values_.begin(), values_.begin() + (wanted - 1), values_.end());
      values_.resize(keep);
      bound = values_.back();
    }
  }
  std::nth_element(values_.begin(), values_.begin() + (wanted - 1), values_.end());
  return values_[keep - 1];
}

std::span<const int> NearestPlaces::first_places(std::span<const float> distances, int k) {
  places_.assign(static_cast<std::size_t>(k), 0);
  int wanted = 0;  // k': non-NaN places among the first k
  for (int i = 0; i < k; ++i)
    if (!std::isnan(distances[static_cast<std::size_t>(i)])) ++wanted;
  if (wanted == 0) {
    for (int i = 0; i < k; ++i) places_[static_cast<std::size_t>(i)] = i;
    return places_;
  }
  const float threshold = smallest(distances, wanted);

  kept_value_.clear();
  kept_index_.clear();
  below_.clear();
  for (std::size_t i = 0; i < distances.size(); ++i) {
    const float d = distances[i];
    if (!(d <= threshold)) continue;  // above the threshold, or NaN
    if (d < threshold) below_.push_back(static_cast<int>(kept_value_.size()));
    kept_value_.push_back(d);
    kept_index_.push_back(static_cast<int>(i));
  }

  for (int pass = 0; pass < wanted; ++pass) {
    float carried = kept_value_[static_cast<std::size_t>(pass)];
    int carried_index = kept_index_[static_cast<std::size_t>(pass)];
    std::size_t still_below = 0;
    for (int place : below_) {
      if (place <= pass) continue;  // only the current place itself, dropped
      const auto at = static_cast<std::size_t>(place);
      if (carried > kept_value_[at]) {
        std::swap(carried, kept_value_[at]);
        std::swap(carried_index, kept_index_[at]);
      }
      if (kept_value_[at] < threshold) below_[still_below++] = place;
    }
    below_.resize(still_below);
    kept_value_[static_cast<std::size_t>(pass)] = carried;
    kept_index_[static_cast<std::size_t>(pass)] = carried_index;
  }

  int next = 0;
  for (int i = 0; i < k; ++i) {
    const auto at = static_cast<std::size_t>(i);
    places_[at] = std::isnan(distances[at]) ? i : kept_index_[static_cast<std::size_t>(next++)];
  }
  return places_;
}

}  // namespace looeval
