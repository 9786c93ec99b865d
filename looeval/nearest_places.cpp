#include "looeval/nearest_places.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

namespace looeval {

int neighbour_count(int n) {
  return static_cast<int>(std::sqrt(static_cast<double>(n)));
}

// An upper bound of the wanted-th smallest non-NaN distance: the wanted-th smallest of an
// evenly spaced sample (of any subset, it is never below that of all). A sample of about
// sqrt(size * wanted) keeps the bound near the wanted-th smallest, so few distances pass it.
float NearestPlaces::sample_bound(std::span<const float> distances, int wanted) {
  const std::size_t size = distances.size();
  const auto keep = static_cast<std::size_t>(wanted);
  const std::size_t target = std::max<std::size_t>(
      4 * keep, static_cast<std::size_t>(std::sqrt(static_cast<double>(size) * wanted)));
  const std::size_t step = std::max<std::size_t>(1, size / target);
  values_.clear();
  for (std::size_t i = 0; i < size; i += step)
    if (!std::isnan(distances[i])) values_.push_back(distances[i]);
  if (values_.size() < keep) return std::numeric_limits<float>::infinity();
  std::nth_element(values_.begin(), values_.begin() + (wanted - 1), values_.end());
  return values_[keep - 1];
}

// Why this equals the exchange sort in its first k places:
//
// 1. Every comparison with a NaN is false, so a NaN neither moves nor is passed: the
//    non-NaN elements are exchange-sorted among themselves into the non-NaN places. Of the
//    first k places, k' hold non-NaN elements, and they receive the first k' results of
//    sorting the non-NaN subsequence.
// 2. Let t be the k'-th smallest non-NaN value. A pass whose carried value is at most t
//    never exchanges with an element above t; a pass that starts with an element above t
//    exchanges among elements above t until the first element at most t, takes that one up
//    and goes on as a pass that started with it. So the elements at most t move among
//    themselves exactly as when sorting them alone, and the first k' results equal those of
//    sorting the subsequence S of the elements at most t.
// 3. In S the carried value never exceeds t, so elements equal to t are never exchanged with
//    it: a pass only visits the places holding a value below t (fewer than k' of them). A
//    place leaves that set when it receives a value equal to t, so the sorted list of such
//    places only shrinks, and each pass costs O(k').
// 4. An element equal to t moves only when a pass starts at its place, so one that stands
//    beyond the first k' places of S never moves, and no pass of the first k' exchanges
//    with it: dropping such elements from S changes none of the first k' results. What is
//    left is every element below t and the earliest elements equal to t.
void sort_first_places(std::span<float> value, std::span<int> index, float threshold, int wanted,
                       std::vector<int>& below) {
  below.clear();
  for (std::size_t at = 0; at < value.size(); ++at)
    if (value[at] < threshold) below.push_back(static_cast<int>(at));

  // The passes, written without branches: which way each comparison goes is data.
  for (int pass = 0; pass < wanted; ++pass) {
    float carried = value[static_cast<std::size_t>(pass)];
    int carried_index = index[static_cast<std::size_t>(pass)];
    // Places before `pass` have left the list; the current place itself may lead it.
    const std::size_t from = !below.empty() && below.front() == pass ? 1 : 0;
    std::size_t still_below = 0;
    for (std::size_t b = from; b < below.size(); ++b) {
      const int place = below[b];
      const auto at = static_cast<std::size_t>(place);
      const float here = value[at];
      const int here_index = index[at];
      const bool exchange = carried > here;
      const float left = exchange ? carried : here;
      value[at] = left;
      index[at] = exchange ? carried_index : here_index;
      carried = exchange ? here : carried;
      carried_index = exchange ? here_index : carried_index;
      below[still_below] = place;
      still_below += left < threshold;
    }
    below.resize(still_below);
    value[static_cast<std::size_t>(pass)] = carried;
    index[static_cast<std::size_t>(pass)] = carried_index;
  }
}

std::span<const int> NearestPlaces::first_places(std::span<const float> distances, int k) {
  const std::size_t size = distances.size();
  places_.resize(static_cast<std::size_t>(k));
  int wanted = 0;  // k': non-NaN places among the first k
  for (int i = 0; i < k; ++i) wanted += !std::isnan(distances[static_cast<std::size_t>(i)]);
  if (wanted == 0) {
    for (int i = 0; i < k; ++i) places_[static_cast<std::size_t>(i)] = i;
    return places_;
  }

  // Every non-NaN distance up to the bound, in order; written without branches, as most
  // distances fail the test.
  const float bound = sample_bound(distances, wanted);
  candidate_value_.resize(size);
  candidate_index_.resize(size);
  std::size_t candidates = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const float d = distances[i];
    candidate_value_[candidates] = d;
    candidate_index_[candidates] = static_cast<int>(i);
    candidates += d <= bound;
  }
  values_.assign(candidate_value_.begin(), candidate_value_.begin() + candidates);
  std::nth_element(values_.begin(), values_.begin() + (wanted - 1), values_.end());
  const float threshold = values_[static_cast<std::size_t>(wanted - 1)];

  kept_value_.clear();
  kept_index_.clear();
  for (std::size_t c = 0; c < candidates; ++c) {
    if (!(candidate_value_[c] <= threshold)) continue;
    kept_value_.push_back(candidate_value_[c]);
    kept_index_.push_back(candidate_index_[c]);
  }
  // When no two of them are equal, each pass leaves the smallest of the rest at its place: the
  // order is that of the distances (-0 equals 0, so it goes the long way). Only then are there
  // no more of them than places, as fewer than `wanted` lie below the threshold.
  const bool few = kept_value_.size() == static_cast<std::size_t>(wanted);
  order_.resize(few ? kept_value_.size() : 0);
  std::iota(order_.begin(), order_.end(), 0);
  std::sort(order_.begin(), order_.end(), [&](int a, int b) {
    return kept_value_[static_cast<std::size_t>(a)] < kept_value_[static_cast<std::size_t>(b)];
  });
  bool distinct = few;
  for (std::size_t i = 1; i < order_.size() && distinct; ++i)
    distinct = kept_value_[static_cast<std::size_t>(order_[i - 1])] !=
               kept_value_[static_cast<std::size_t>(order_[i])];
  if (distinct) {
    for (int& at : order_) at = kept_index_[static_cast<std::size_t>(at)];
    kept_index_.swap(order_);
  } else {
    sort_first_places(kept_value_, kept_index_, threshold, wanted, below_);
  }

  int next = 0;
  for (int i = 0; i < k; ++i) {
    const auto at = static_cast<std::size_t>(i);
    places_[at] = std::isnan(distances[at]) ? i : kept_index_[static_cast<std::size_t>(next++)];
  }
  return places_;
}

}  // namespace looeval
