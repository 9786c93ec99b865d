// The blocked distance kernel and the leave-one-out loop against their plain forms.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "looeval/class_symbols.hpp"
#include "looeval/distance_block.hpp"
#include "looeval/leave_one_out.hpp"
#include "tests/looeval/plain_forms.hpp"

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct RandomTable {
  int n = 0;
  int m = 0;
  std::vector<std::vector<float>> rows;  // rows[i][j]: feature j of sample i
  std::vector<float> by_gene;            // by_gene[j * n + i]
};

// Values from a handful of levels (ties), with NaNs and infinities, or spread wide enough
// that float rounding of every step matters.
RandomTable random_table(std::mt19937& rng, int n, int m) {
  static const float levels[] = {0.0f, 1.0f, -2.5f, 3.0f, 1e-3f, 1e20f, inf, -inf, nan};
  const int style = static_cast<int>(rng() % 3);
  std::normal_distribution<float> spread(0.0f, 1000.0f);
  RandomTable t{n, m, std::vector<std::vector<float>>(n, std::vector<float>(m)),
                std::vector<float>(static_cast<std::size_t>(n) * m)};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      float x;
      if (style == 0)
        x = levels[rng() % 4];
      else if (style == 1)
        x = spread(rng);
      else
        x = rng() % 16 == 0 ? levels[rng() % 9] : spread(rng);
      t.rows[i][j] = x;
      t.by_gene[static_cast<std::size_t>(j) * n + i] = x;
    }
  return t;
}

bool same_float(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<unsigned>(a) == std::bit_cast<unsigned>(b);
}

TEST(DistanceBlock, MatchesThePlainLoopBitForBit) {
  // Sizes around the tile of 16 samples, the 4 held-out rows per pass and the feature
  // chunk of 256, and M = 0.
  const int sizes[] = {1, 2, 3, 5, 15, 16, 17, 31, 33, 70};
  const int widths[] = {0, 1, 3, 8, 255, 256, 257, 600};
  unsigned seed = 0;
  for (int n : sizes)
    for (int m : widths) {
      std::mt19937 rng(++seed);
      const RandomTable t = random_table(rng, n, m);
      const int first = static_cast<int>(rng() % n);
      const int count = 1 + static_cast<int>(rng() % (n - first));
      const int from = rng() % 2 == 0 ? 0 : static_cast<int>(rng() % n);
      const float untouched = -1.0f;
      std::vector<float> out(static_cast<std::size_t>(count) * n, untouched);
      looeval::distance_block(t.by_gene.data(), n, m, first, count, from, out.data());
      for (int b = 0; b < count; ++b)
        for (int p = 0; p < n; ++p) {
          const float expected =
              p < from ? untouched : plain::distance(t.rows[p].data(), t.rows[first + b].data(), m);
          const float got = out[static_cast<std::size_t>(b) * n + p];
          ASSERT_TRUE(same_float(got, expected))
              << "n " << n << ", m " << m << ", from " << from << ", held-out " << first + b
              << ", sample " << p << ": " << got << " vs " << expected;
        }
    }
}

// Builds the table's labels from `c` random distinct symbols, with heavy class imbalance
// at times so that wrong and right predictions both occur.
std::vector<int> random_labels(std::mt19937& rng, int n, int c) {
  std::vector<int> symbols;
  while (static_cast<int>(symbols.size()) < c) {
    const int s = static_cast<int>(rng() % 2001) - 1000;
    if (std::find(symbols.begin(), symbols.end(), s) == symbols.end()) symbols.push_back(s);
  }
  std::vector<int> labels(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) labels[i] = symbols[i < c ? i : rng() % c];
  std::shuffle(labels.begin(), labels.end(), rng);
  return labels;
}

TEST(LeaveOneOut, MatchesThePlainLoopOnRandomTables) {
  for (unsigned seed = 0; seed < 150; ++seed) {
    std::mt19937 rng(1000 + seed);
    const int n = 1 + static_cast<int>(rng() % 90);
    const int m = static_cast<int>(rng() % 7);
    const int c = 1 + static_cast<int>(rng() % std::min(n, 5));
    const RandomTable t = random_table(rng, n, m);

    common::SampleTable<float> table;
    table.samples = n;
    table.genes = m;
    table.classes = c;
    table.labels = random_labels(rng, n, c);
    table.by_gene = common::RowMatrix<float>("floatdataallocation", m, n);
    std::copy(t.by_gene.begin(), t.by_gene.end(), table.by_gene.data());

    const looeval::ClassSymbols classes = looeval::findclasssymbol(table.labels, c);
    const int expected = plain::leave_one_out(t.rows, table.labels, classes.class_symbols, m);
    // Blocks of every size around the sample count, with pairs kept and not.
    const looeval::DistanceScheme schemes[] = {{1, false}, {1, true},  {3, true},  {5, false},
                                               {4, true},  {64, true}, {64, false}};
    for (const looeval::DistanceScheme& scheme : schemes)
      ASSERT_EQ(looeval::leave_one_out_correct(table, classes, scheme), expected)
          << "seed " << seed << ", N " << n << ", M " << m << ", C " << c << ", block "
          << scheme.block << (scheme.reuse_pairs ? ", pairs kept" : "");
    ASSERT_EQ(looeval::leave_one_out_correct(table, classes), expected);
  }
}

}  // namespace
