// geneclust-cv's distances over every input feature against the plain distance, bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/row_matrix.hpp"
#include "crossval/full_distances.hpp"
#include "crossval/input_floats.hpp"
#include "tests/looeval/plain_forms.hpp"
#include "tests/looeval/random_tables.hpp"

namespace {

bool same_float(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<unsigned>(a) == std::bit_cast<unsigned>(b);
}

// The values of a random table widened to double: floats widened are never float midpoints,
// so no token is read again.
common::SampleTable<double> widened(const looeval_test::RandomTable& t, int n, int m) {
  common::SampleTable<double> table;
  table.samples = n;
  table.genes = m;
  table.classes = 1;
  table.by_gene = common::realarray_allocation(m, n);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) table.by_gene[j][i] = t.rows[static_cast<std::size_t>(i)][j];
  table.labels.assign(static_cast<std::size_t>(n), 1);
  return table;
}

TEST(FullDistances, AreThePlainDistancesBitForBit) {
  std::vector<float> chunk;
  for (unsigned seed = 0; seed < 120; ++seed) {
    std::mt19937 rng(9000 + seed);
    const int n = 1 + static_cast<int>(rng() % 60);
    // Wide enough, at times, for several chunks of features.
    const int m =
        seed % 6 == 0 ? 1100 + static_cast<int>(rng() % 300) : static_cast<int>(rng() % 9);
    const looeval_test::RandomTable t = looeval_test::random_table(rng, n, m);
    const common::SampleTable<double> table = widened(t, n, m);
    const crossval::InputFloats floats(table);
    std::vector<int> held;
    for (int i = 0; i < n; ++i)
      if (rng() % 3 == 0) held.push_back(i);
    if (held.empty()) held.push_back(n - 1);
    const int from = static_cast<int>(rng() % static_cast<unsigned>(n));
    std::vector<float> out(held.size() * static_cast<std::size_t>(n), -1.0f);
    crossval::full_distance_block(floats, n, m, held, out.data(), chunk, from);
    for (std::size_t b = 0; b < held.size(); ++b)
      for (int p = 0; p < n; ++p) {
        const float got = out[b * static_cast<std::size_t>(n) + static_cast<std::size_t>(p)];
        if (p < from) {
          ASSERT_EQ(got, -1.0f) << "a column before `from` was written";
          continue;
        }
        ASSERT_TRUE(
            same_float(got, plain::distance(t.rows[static_cast<std::size_t>(p)].data(),
                                            t.rows[static_cast<std::size_t>(held[b])].data(), m)))
            << "seed " << seed << ", held " << held[b] << ", sample " << p;
      }
  }
}

// Every pair, on one thread and on four: sample counts around the blocks of 16 rows and the
// vectors of 16 samples, and widths of several chunks of features (about 2^18 values each).
TEST(FullDistanceMatrix, IsThePlainDistancesBitForBitOnEveryThreadCount) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    std::mt19937 rng(9500 + seed);
    const int n = 1 + static_cast<int>(rng() % 70);
    const int m =
        seed % 5 == 0 ? 4000 + static_cast<int>(rng() % 3000) : static_cast<int>(rng() % 40);
    const looeval_test::RandomTable t = looeval_test::random_table(rng, n, m);
    const common::SampleTable<double> table = widened(t, n, m);
    const crossval::InputFloats floats(table);
    for (int threads : {1, 4}) {
      common::ThreadPool pool(threads, /*follow_work=*/false);
      const std::vector<float> matrix = crossval::full_distance_matrix(floats, n, m, pool);
      ASSERT_EQ(matrix.size(), static_cast<std::size_t>(n) * n);
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
          ASSERT_TRUE(same_float(matrix[static_cast<std::size_t>(r) * n + c],
                                 plain::distance(t.rows[static_cast<std::size_t>(c)].data(),
                                                 t.rows[static_cast<std::size_t>(r)].data(), m)))
              << "seed " << seed << ", " << threads << " threads, n " << n << ", m " << m
              << ", pair " << r << ", " << c;
    }
  }
}

}  // namespace
