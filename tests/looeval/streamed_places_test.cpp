// The first places gathered from distances arriving in any order, against the full exchange
// sort of each sample's training list; and the sum bound that filters the arrivals.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "looeval/nearest_places.hpp"
#include "looeval/pair_feed.hpp"
#include "looeval/streamed_places.hpp"
#include "tests/looeval/plain_forms.hpp"

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The training list of each of n samples (n - 1 distances, in table order without the
// sample): a handful of levels (heavy ties), continuous, either with NaNs and infinities, or
// all equal. Distances are square roots: never negative, never -0.
std::vector<std::vector<float>> random_lists(std::mt19937& rng, int n) {
  static const float levels[] = {0.0f, 1.0f, 1.5f, 2.0f, 7.25f, inf, nan};
  const int style = static_cast<int>(rng() % 5);
  const int level_count = 1 + static_cast<int>(rng() % 7);
  std::uniform_real_distribution<float> real(0.0f, 10.0f);
  std::vector<std::vector<float>> lists(static_cast<std::size_t>(n));
  for (auto& list : lists) {
    list.resize(static_cast<std::size_t>(std::max(n - 1, 0)));
    for (float& x : list) {
      switch (style) {
        case 0:
          x = levels[rng() % level_count];
          break;
        case 1:
          x = real(rng);
          break;
        case 2:
          x = rng() % 4 == 0 ? levels[rng() % 7] : real(rng);
          break;
        case 3:
          x = static_cast<float>(rng() % 3);
          break;
        default:
          x = 1.5f;
          break;
      }
    }
  }
  return lists;
}

// The first k places of the plain exchange sort of `list`, as table indices for `sample`.
std::vector<int> plain_places(const std::vector<float>& list, int sample, int k) {
  std::vector<float> distances = list;
  std::vector<int> order(list.size());
  std::iota(order.begin(), order.end(), 0);
  plain::exchange_sort(distances, order);
  std::vector<int> places(order.begin(), order.begin() + k);
  for (int& p : places) p += p >= sample;
  return places;
}

TEST(StreamedPlaces, MatchesTheFullExchangeSortWhateverTheOrderOfArrival) {
  looeval::PlacesScratch scratch;
  for (unsigned seed = 0; seed < 400; ++seed) {
    std::mt19937 rng(seed);
    const int n = seed % 50 == 0 ? 400 : 1 + static_cast<int>(rng() % 120);
    const std::vector<std::vector<float>> lists = random_lists(rng, n);
    // K itself, one place, all of them, and any number.
    const int ks[] = {looeval::neighbour_count(n - 1), std::min(1, n - 1), n - 1,
                      static_cast<int>(rng() % n)};
    const int k = ks[seed % 4];

    // Every (sample, other) pair once: shuffled, or every list forwards or backwards.
    std::vector<std::pair<int, int>> arrivals;
    for (int s = 0; s < n; ++s)
      for (int p = 0; p < n; ++p)
        if (p != s) arrivals.emplace_back(s, p);
    const int order = static_cast<int>(rng() % 3);
    if (order == 0) std::shuffle(arrivals.begin(), arrivals.end(), rng);
    if (order == 2) std::reverse(arrivals.begin(), arrivals.end());

    looeval::StreamedPlaces streamed(n, k);
    for (auto [s, p] : arrivals) {
      const float d = lists[s][static_cast<std::size_t>(p < s ? p : p - 1)];
      // What the bound says cannot matter is skipped, as the tiles do.
      if (!(d > streamed.bound(s))) streamed.offer(s, p, d);
    }
    for (int s = 0; s < n; ++s) {
      const auto places = streamed.places(s, scratch);
      ASSERT_EQ(std::vector<int>(places.begin(), places.end()), plain_places(lists[s], s, k))
          << "seed " << seed << ", n " << n << ", k " << k << ", order " << order << ", sample "
          << s;
    }
  }
}

// Distances near d and their sums: d itself, its neighbours, and values far off.
TEST(SumBound, NoSumWhoseDistanceIsWithinTheBoundLiesAboveIt) {
  std::mt19937 rng(7);
  const auto next = [](float x, int steps) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) + steps);
  };
  std::vector<float> distances = {0.0f,   std::numeric_limits<float>::denorm_min(),
                                  1e-30f, 1.0f,
                                  2.0f,   3.0f,
                                  1e19f,  1.8446742e19f,
                                  1e30f,  std::numeric_limits<float>::max(),
                                  inf};
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7f7fffffu);
  for (int i = 0; i < 20000; ++i) distances.push_back(std::bit_cast<float>(bits(rng)));
  for (float d : distances) {
    const float bound = looeval::sum_bound(d);
    if (d == inf) {
      EXPECT_EQ(bound, inf);
      continue;
    }
    const auto distance_of = [](float sum) {
      return static_cast<float>(std::sqrt(static_cast<double>(sum)));
    };
    // Tight where squares are normal floats: the bound's own distance is at most two steps
    // above d.
    if (d > 1e-18f && d < 1.8e19f) {
      ASSERT_LE(distance_of(bound), next(d, 2)) << d;
    }
    // Safe: the sums just above the bound all have distances above d.
    for (int step = 1; step <= 4; ++step) {
      const float above = next(bound, step);
      if (above == inf || std::isnan(above)) break;
      ASSERT_GT(distance_of(above), d) << "distance " << d << ", sum " << above;
    }
    const float square = static_cast<float>(static_cast<double>(d) * d);
    for (int step = -3; step <= 3; ++step) {
      const float sum = next(square, step);
      if (!(sum >= 0.0f) || sum == inf) continue;
      if (distance_of(sum) <= d) {
        ASSERT_LE(sum, bound) << "distance " << d << ", sum " << sum;
      }
    }
  }
}

}  // namespace
