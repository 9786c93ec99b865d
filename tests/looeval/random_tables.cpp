/*
 * Draws test tables and label lists from the caller's generator, so the same seed and order of
 * calls repeat them within one standard library. Each value is stored both by sample and by gene,
 * and the second layout is the one copied into the SampleTable.
 */
#include "tests/looeval/random_tables.hpp"

#include <algorithm>
#include <limits>

namespace looeval_test {

RandomTable random_table(std::mt19937& rng, int n, int m) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  static const float levels[] = {0.0f, 1.0f, -2.5f, 3.0f, 1e-3f, 1e20f, inf, -inf, nan};
  // Style 0 uses just the four first, finite levels; style 2 takes about one value in 16 from all
  // nine, NaN included.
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
      // With n = 3, feature 2 of sample 1 lands at 2 * 3 + 1 = 7.
      t.by_gene[static_cast<std::size_t>(j) * n + i] = x;
    }
  return t;
}

std::vector<int> random_labels(std::mt19937& rng, int n, int c) {
  std::vector<int> symbols;
  // Ends only when c is at most 2001, the number of values s can take.
  while (static_cast<int>(symbols.size()) < c) {
    const int s = static_cast<int>(rng() % 2001) - 1000;
    if (std::find(symbols.begin(), symbols.end(), s) == symbols.end()) symbols.push_back(s);
  }
  std::vector<int> labels(static_cast<std::size_t>(n));
  // The first c samples take one symbol each, so n must be at least c.
  for (int i = 0; i < n; ++i) labels[i] = symbols[i < c ? i : rng() % c];
  std::shuffle(labels.begin(), labels.end(), rng);
  return labels;
}

common::SampleTable<float> sample_table(const RandomTable& t, std::vector<int> labels, int c) {
  common::SampleTable<float> table;
  table.samples = t.n;
  table.genes = t.m;
  table.classes = c;
  table.labels = std::move(labels);
  table.by_gene = common::RowMatrix<float>("floatdataallocation", t.m, t.n);
  std::copy(t.by_gene.begin(), t.by_gene.end(), table.by_gene.data());
  return table;
}

}  // namespace looeval_test
