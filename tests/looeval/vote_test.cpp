// The fast vote against hand-worked cases and against the full exchange sort.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "looeval/classprediction.hpp"
#include "looeval/nearest_places.hpp"
#include "tests/looeval/plain_forms.hpp"

namespace {

using looeval::classprediction;
using looeval::NearestPlaces;
using looeval::neighbour_count;
using looeval::VoteScratch;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

std::vector<int> identity(std::size_t n) {
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  return order;
}

// The order in which the training samples stand after the exchange sort, by the plain sort.
std::vector<int> plain_order(std::vector<float> distances) {
  std::vector<int> order = identity(distances.size());
  plain::exchange_sort(distances, order);
  return order;
}

std::vector<int> fast_places(const std::vector<float>& distances, int k) {
  NearestPlaces nearest;
  auto places = nearest.first_places(distances, k);
  return {places.begin(), places.end()};
}

TEST(NeighbourCount, IsTheTruncatedSquareRoot) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {3, 1},  {4, 2},
                                       {8, 2}, {9, 3}, {15, 3}, {16, 4}};
  for (auto [n, k] : cases) EXPECT_EQ(neighbour_count(n), k) << "n = " << n;
}

// Worked orders: samples at equal distance are not kept in training order, and a NaN stays.
TEST(ExchangeSort, WorkedOrders) {
  struct Case {
    std::vector<float> distances;
    std::vector<int> order;  // training indices, nearest first
  };
  const Case cases[] = {
      {{3, 2, 2, 1}, {3, 2, 1, 0}},
      {{2, 2, 1}, {2, 1, 0}},
      {{1, nan, 0}, {2, 1, 0}},
      {{0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}},
      {{nan, nan, 1, 0}, {0, 1, 3, 2}},
      // Worked by hand: the two infinities never pass each other.
      {{inf, -inf, inf, 0}, {1, 3, 2, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain_order(c.distances), c.order);
    EXPECT_EQ(fast_places(c.distances, static_cast<int>(c.distances.size())), c.order);
  }
  // K = 2 of four at 3, 2, 2, 1: the fourth and the third vote, not the second.
  EXPECT_EQ(fast_places({3, 2, 2, 1}, 2), (std::vector<int>{3, 2}));
  EXPECT_EQ(fast_places({nan, nan, 1, 0}, 2), (std::vector<int>{0, 1}));
}

TEST(Classprediction, HandWorkedVotes) {
  struct Case {
    const char* what;
    std::vector<float> distances;
    std::vector<int> classes;  // position of each training label in the symbols
    std::vector<int> symbols;
    int actual;
    int expected;
  };
  const Case cases[] = {
      {"no training sample: the first symbol", {}, {}, {7, 3}, 7, 1},
      {"no training sample, other label", {}, {}, {7, 3}, 3, 0},
      // K = 2: the nearest voter is of the later symbol 3, the other of 7; the tie goes to 7.
      {"tie to the earlier symbol", {5, 1, 2, 9}, {1, 1, 0, 1}, {7, 3}, 7, 1},
      {"tie to the earlier symbol, other label", {5, 1, 2, 9}, {1, 1, 0, 1}, {7, 3}, 3, 0},
      // K = 2 of 3, 2, 2, 1: voters are the fourth and the third (symbol 3 twice).
      {"voters fourth and third", {3, 2, 2, 1}, {0, 0, 1, 1}, {7, 3}, 3, 1},
      // No features: all at 0, the first K = 2 in training order vote (symbol 3 twice).
      {"all tied", {0, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {7, 3}, 3, 1},
      {"a clear majority",
       {1, 1, 1, 9, 9, 9, 9, 9, 9},
       {2, 2, 2, 0, 0, 0, 0, 0, 0},
       {1, 2, 3},
       3,
       1},
  };
  VoteScratch scratch;
  for (const Case& c : cases)
    EXPECT_EQ(classprediction(c.distances, c.classes, c.symbols, c.actual, scratch), c.expected)
        << c.what;
}

// 0 to 500 distances drawn to provoke ties, NaNs and infinities, or continuous.
std::vector<float> random_distances(std::mt19937& rng) {
  static const float levels[] = {0.0f, -0.0f, 1.0f, 1.5f, 2.0f, 7.25f, inf, -inf, nan};
  std::vector<float> d(rng() % 501);
  const int style = static_cast<int>(rng() % 4);
  const int level_count = 1 + static_cast<int>(rng() % 9);
  std::uniform_real_distribution<float> real(0.0f, 10.0f);
  for (float& x : d) {
    switch (style) {
      case 0:
        x = levels[rng() % level_count];
        break;  // a handful of values
      case 1:
        x = real(rng);
        break;
      case 2:
        x = (rng() % 4 == 0) ? levels[rng() % 9] : real(rng);
        break;
      default:
        x = static_cast<float>(rng() % 3);
        break;  // heavy ties, no NaN
    }
  }
  if (rng() % 8 == 0) std::sort(d.begin(), d.end(), std::greater<float>());  // worst order
  return d;
}

TEST(NearestPlaces, MatchesTheFullExchangeSortOnRandomLists) {
  NearestPlaces nearest;
  for (unsigned seed = 0; seed < 3000; ++seed) {
    std::mt19937 rng(seed);
    const std::vector<float> d = random_distances(rng);
    const int n = static_cast<int>(d.size());
    const std::vector<int> order = plain_order(d);
    // K itself, and any other number of places.
    for (int k : {neighbour_count(n), n == 0 ? 0 : static_cast<int>(rng() % (n + 1))}) {
      auto places = nearest.first_places(d, k);
      ASSERT_EQ(std::vector<int>(places.begin(), places.end()),
                std::vector<int>(order.begin(), order.begin() + k))
          << "seed " << seed << ", n " << n << ", k " << k;
    }
  }
}

TEST(Classprediction, MatchesThePlainVoteOnRandomLists) {
  VoteScratch scratch;
  for (unsigned seed = 0; seed < 1000; ++seed) {
    std::mt19937 rng(seed);
    const std::vector<float> d = random_distances(rng);
    const int n = static_cast<int>(d.size());
    const int c = 1 + static_cast<int>(rng() % 10);
    std::vector<int> symbols;  // any distinct integers
    while (static_cast<int>(symbols.size()) < c) {
      const int s = static_cast<int>(rng()) % 1000 - 500;
      if (std::find(symbols.begin(), symbols.end(), s) == symbols.end()) symbols.push_back(s);
    }
    std::vector<int> classes(static_cast<std::size_t>(n));
    std::vector<int> labels(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      classes[i] = static_cast<int>(rng() % c);
      labels[i] = symbols[classes[i]];
    }
    for (int actual : symbols)
      ASSERT_EQ(classprediction(d, classes, symbols, actual, scratch),
                plain::vote(d, labels, symbols, actual))
          << "seed " << seed << ", n " << n << ", C " << c;
  }
}

}  // namespace
