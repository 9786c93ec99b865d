#include "looeval/streamed_places.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "looeval/nearest_places.hpp"
#include "looeval/select_keys.hpp"

namespace looeval {
namespace {

float distance_of(std::uint64_t key) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(key >> 32));
}
std::uint32_t index_of(std::uint64_t key) {
  return static_cast<std::uint32_t>(key);
}

constexpr std::uint64_t no_limit = std::numeric_limits<std::uint64_t>::max();

// Room for half as many again as kept, so that cutting back costs O(1) per key offered.
std::size_t capacity_for(int k) {
  return k == 0 ? 0 : static_cast<std::size_t>(k) + static_cast<std::size_t>(k) / 2 + 16;
}

}  // namespace

StreamedPlaces::StreamedPlaces(int samples, int k)
    : k_(k),
      capacity_(capacity_for(k)),
      near_(std::make_unique_for_overwrite<std::uint64_t[]>(static_cast<std::size_t>(samples) *
                                                            capacity_)),
      kept_(static_cast<std::size_t>(samples),
            Kept{k == 0 ? 0 : no_limit, 0, std::numeric_limits<float>::infinity()}),
      ties_(static_cast<std::size_t>(samples)),
      nan_places_(static_cast<std::size_t>(samples)) {}

void StreamedPlaces::prefetch(int first, int count) const {
  if (capacity_ == 0) return;
  for (int s = first; s < first + count; ++s) {
    const auto at = static_cast<std::size_t>(s);
    __builtin_prefetch(near_.get() + at * capacity_ + static_cast<std::size_t>(kept_[at].count), 1);
  }
}

void StreamedPlaces::prefetch_near(int sample) const {
  const std::uint64_t* keys = near_.get() + static_cast<std::size_t>(sample) * capacity_;
  for (std::size_t i = 0; i + soon < capacity_; i += 8) __builtin_prefetch(keys + i);
}

bool StreamedPlaces::offer_nan(int sample, int other) {
  const int place = other < sample ? other : other - 1;
  if (place < k_) nan_places_[static_cast<std::size_t>(sample)].push_back(place);
  return false;
}

bool StreamedPlaces::keep_nearest(int sample) {
  const auto s = static_cast<std::size_t>(sample);
  Kept& kept = kept_[s];
  const int count = kept.count;
  if (count <= k_) return false;
  std::uint64_t* keys = near(sample);
  thread_local std::vector<std::uint64_t> spare;
  select_nth(keys, count, k_ - 1, spare);
  const std::uint64_t limit = keys[k_ - 1];
  const float bound = distance_of(limit);
  // The k-th distance only falls; ties kept at a larger one are out of reach for good.
  if (kept.limit == no_limit || bound < kept.bound) ties_[s].clear();
  kept = Kept{limit, k_, bound};
  for (int i = k_; i < count; ++i)
    if (distance_of(keys[i]) == bound) offer_tie(sample, index_of(keys[i]));
  return true;
}

void StreamedPlaces::offer_tie(int sample, std::uint32_t other) {
  // Place k + j is the j-th tie at most; 2k - 1 places hold every element that can reach the
  // first k (see places()).
  const auto most = static_cast<std::size_t>(k_ - 1);
  std::vector<std::uint32_t>& ties = ties_[static_cast<std::size_t>(sample)];
  if (ties.size() < most) {
    if (ties.empty()) ties.reserve(most);  // all of it at once: many samples may tie
    ties.push_back(other);
    std::push_heap(ties.begin(), ties.end());
  } else if (most > 0 && other < ties.front()) {
    std::pop_heap(ties.begin(), ties.end());
    ties.back() = other;
    std::push_heap(ties.begin(), ties.end());
  }
}

// Why this is enough. Let k' be the non-NaN places among the first k, t the k'-th smallest
// non-NaN distance, c < k' the count below t and c1 <= c the count of those among the first k'
// elements no larger than t (in training order). The first k' places depend only on the
// elements below t and the earliest k' - c1 equal to t (sort_first_places). By (distance,
// index) the earliest equal to t rank c + 1, c + 2, ..., so all of them rank at most
// c + k' - c1 <= 2k - 1: within the k nearest, or ties at the k-th distance among the next
// k - 1, which is what is kept.
std::span<const int> StreamedPlaces::places(int sample, PlacesScratch& scratch) {
  const auto s = static_cast<std::size_t>(sample);
  std::vector<int>& places = scratch.places;
  places.resize(static_cast<std::size_t>(k_));
  std::vector<int>& nans = nan_places_[s];
  std::sort(nans.begin(), nans.end());
  const int wanted = k_ - static_cast<int>(nans.size());
  const auto table_index = [sample](int place) { return place < sample ? place : place + 1; };
  if (wanted == 0) {
    for (int i = 0; i < k_; ++i) places[static_cast<std::size_t>(i)] = table_index(i);
    return places;
  }

  keep_nearest(sample);
  std::uint64_t* keys = near(sample);
  const Kept& kept = kept_[s];
  const int count = kept.count;
  std::sort(keys, keys + count);
  const float threshold = distance_of(keys[wanted - 1]);
  const bool ties_at_threshold = kept.limit != no_limit && kept.bound == threshold;
  scratch.index.clear();

  // When no two elements up to the threshold are equal, each pass leaves the smallest of the
  // rest at its place: the order is that of the distances.
  bool distinct = !(wanted < count && distance_of(keys[wanted]) == threshold) &&
                  !(ties_at_threshold && !ties_[s].empty());
  for (int i = 1; i < wanted && distinct; ++i)
    distinct = distance_of(keys[i]) != distance_of(keys[i - 1]);
  if (distinct) {
    for (int i = 0; i < wanted; ++i) scratch.index.push_back(static_cast<int>(index_of(keys[i])));
  } else {
    // The elements no larger than the threshold, in training order (= table order).
    std::vector<std::uint64_t>& by_index = scratch.by_index;
    by_index.clear();
    for (int i = 0; i < count && distance_of(keys[i]) <= threshold; ++i)
      by_index.push_back(std::uint64_t{index_of(keys[i])} << 32 | keys[i] >> 32);
    if (ties_at_threshold)
      for (std::uint32_t other : ties_[s])
        by_index.push_back(std::uint64_t{other} << 32 | std::bit_cast<std::uint32_t>(threshold));
    std::sort(by_index.begin(), by_index.end());
    scratch.value.clear();
    for (std::uint64_t entry : by_index) {
      scratch.index.push_back(static_cast<int>(entry >> 32));
      scratch.value.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(entry)));
    }
    sort_first_places(scratch.value, scratch.index, threshold, wanted, scratch.below);
  }

  std::size_t next_nan = 0;
  int next = 0;
  for (int i = 0; i < k_; ++i) {
    if (next_nan < nans.size() && nans[next_nan] == i) {
      places[static_cast<std::size_t>(i)] = table_index(i);
      ++next_nan;
    } else {
      places[static_cast<std::size_t>(i)] = scratch.index[static_cast<std::size_t>(next++)];
    }
  }
  return places;
}

}  // namespace looeval
