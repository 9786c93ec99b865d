// geneclust-cv's fold kernels against their plain forms, bit for bit, over random inputs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/row_matrix.hpp"
#include "common/table/sample_table.hpp"
#include "crossval/fold_basis.hpp"
#include "crossval/fold_run.hpp"
#include "crossval/selection_features.hpp"
#include "geneclust/engine.hpp"
#include "geneclust/normalize.hpp"

namespace {

// Checks three crossval routes against a plain counterpart on random data: turning a double into a
// result-table float, computing gene moments for many sample sets, and selecting genes on a fold's
// basis. Equality is by bit pattern, so 0.0 and -0.0 differ and a change in the last place fails,
// while two NaNs match whatever their payload. Each loop seeds its own generator, so a case can be
// rebuilt from its seed alone. The moments and selection tests draw their tables from one
// generator of random genes, and both also run on a pool of four threads, whose results must be
// the same.
bool same_float(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Values of every kind a normalised gene or a mean gene can take, and the ones where the exact
// route must step aside: six-place ties (odd multiples of 2^-7), decimals that are halfway
// between two floats, their neighbours a millionth off, zeros, tiny and huge magnitudes.
std::vector<double> awkward_values(std::mt19937_64& rng) {
  // The fixed entries sit on or beside limits. 1/128 is 0.0078125, a tie between 0.007812 and
  // 0.007813; 0.0000005 is half of the sixth place. From 2^52 on a double has no fraction, and
  // 2^53 / 1e6 reaches 2^53 once scaled by a million, where doubles stop holding every integer.
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0 / 128,
                                -3.0 / 128,
                                0.0000005,
                                -0.0000005,
                                0.0000004999999,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::min(),
                                1e-300,
                                std::ldexp(1.0, 52),
                                std::ldexp(1.0, 52) - 0.5,
                                std::ldexp(1.0, 53) / 1e6,
                                -std::ldexp(1.0, 53) / 1e6,
                                9007199254.740991,
                                9007199254.7409925,
                                1e20,
                                -1e300,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_int_distribution<int> power(-40, 40);
  for (int i = 0; i < 20000; ++i) {
    switch (i % 5) {
      case 0:
        values.push_back(normal(rng));
        break;
      case 1:
        values.push_back(std::ldexp(normal(rng), power(rng)));
        break;
      case 2:  // a six-place tie at a random scale
        // An odd multiple of 1/128 has exactly seven decimals and ends in 5, so it lies midway
        // between two six-place decimals. The largest magnitude here is 7999999 / 128 =
        // 62499.9921875.
        values.push_back(static_cast<double>(2 * static_cast<std::int64_t>(rng() % 4000000) + 1) /
                         128.0 * (rng() % 2 ? 1 : -1));
        break;
      case 3: {  // a float's halfway point with few enough places to be a decimal of six
        // The exponent starts at 18 because floats there are 2^-5 apart, so a midpoint is a
        // multiple of 2^-6 = 0.015625, which six decimals hold exactly. Larger exponents need
        // fewer places.
        const float f = std::ldexp(1.0f + static_cast<float>(rng() % (1u << 23)) / (1u << 23),
                                   18 + static_cast<int>(rng() % 10));
        const double mid =
            (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 2.0f * f))) / 2;
        // The offset runs from -2 to 2 millionths, 0 keeping the exact midpoint. The remainder is
        // cast to int before the subtraction, as an unsigned one would wrap below zero.
        values.push_back(mid + static_cast<double>(static_cast<int>(rng() % 5) - 2) * 1e-6);
        break;
      }
      default:  // a decimal of six places, which the text holds exactly
        // Covers -10000 to 9999.999999 in steps of a millionth. The cast to a signed type comes
        // first so that the difference can be negative.
        values.push_back(
            static_cast<double>(static_cast<std::int64_t>(rng() % 20000000000ull) - 10000000000ll) /
            1e6);
        break;
    }
  }
  return values;
}

TEST(ResultTableValues, AreTheTextReadBackBitForBit) {
  for (unsigned seed = 0; seed < 20; ++seed) {
    std::mt19937_64 rng(4100 + seed);
    for (const double value : awkward_values(rng)) {
      const float plain = crossval::as_result_table_value_by_text(value);
      const float fast = crossval::as_result_table_value(value);
      // The message gives the bits as well, since the printed decimal may not identify the double
      // that failed.
      ASSERT_TRUE(same_float(plain, fast))
          << "value " << value << " (bits " << std::bit_cast<std::uint64_t>(value) << "): text "
          << plain << ", exact route " << fast;
    }
  }
}

bool same_double(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// A value of a random gene: mostly normal, at times a tie with its neighbour, a zero of either
// sign, a constant gene, or magnitudes whose sums overflow.
common::SampleTable<double> random_genes(std::mt19937_64& rng, int samples, int genes) {
  common::SampleTable<double> table;
  table.samples = samples;
  table.genes = genes;
  table.classes = 1;
  // Rows are genes and columns are samples, so by_gene[g] is one gene's values over all samples.
  table.by_gene = common::realarray_allocation(genes, samples);
  table.labels.assign(static_cast<std::size_t>(samples), 1);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (int g = 0; g < genes; ++g) {
    // The kind is drawn once per gene and the pick once per value. Kind 2 is tested first, so a
    // constant gene gets no zeros mixed in. Squares of values near 1e300 overflow and those near
    // 1e-300 underflow to zero.
    const unsigned kind = static_cast<unsigned>(rng() % 8);
    const double scale = kind == 0 ? 1e300 : kind == 1 ? 1e-300 : std::ldexp(1.0, rng() % 30);
    for (int s = 0; s < samples; ++s) {
      double& v = table.by_gene[g][s];
      const unsigned pick = static_cast<unsigned>(rng() % 10);
      if (kind == 2)
        v = 3.25;
      else if (pick == 0 && s > 0)
        v = table.by_gene[g][s - 1];
      else if (pick == 1)
        v = rng() % 2 ? 0.0 : -0.0;
      else
        v = normal(rng) * scale;
    }
  }
  return table;
}

TEST(SetMoments, AreEachSetsGeneMomentsBitForBit) {
  common::ThreadPool one(1), four(4, /*follow_work=*/false);
  for (unsigned seed = 0; seed < 150; ++seed) {
    std::mt19937_64 rng(7300 + seed);
    const int samples = 1 + static_cast<int>(rng() % 70);
    // Wide enough, at times, for several tasks of genes.
    const int genes =
        seed % 10 == 0 ? 300 + static_cast<int>(rng() % 200) : static_cast<int>(rng() % 20);
    const common::SampleTable<double> table = random_genes(rng, samples, genes);
    // Up to three groups of sixteen sets, each of any size from one sample to all.
    std::vector<std::vector<int>> sets(1 + rng() % 40);
    for (std::vector<int>& set : sets) {
      // Each sample joins with a chance of keep in four, so keep = 4 takes them all. Samples are
      // added in ascending order, and a set left empty gets one random sample.
      const unsigned keep = 1 + static_cast<unsigned>(rng() % 4);
      for (int s = 0; s < samples; ++s)
        if (rng() % 4 < keep) set.push_back(s);
      if (set.empty()) set.push_back(static_cast<int>(rng() % static_cast<unsigned>(samples)));
    }
    const auto on_one = crossval::moments_of_sets(table, sets, one);
    const auto on_four = crossval::moments_of_sets(table, sets, four);
    ASSERT_EQ(on_one.size(), sets.size());
    for (std::size_t k = 0; k < sets.size(); ++k) {
      ASSERT_EQ(on_one[k].size(), static_cast<std::size_t>(genes));
      for (int g = 0; g < genes; ++g) {
        const geneclust::GeneMoments plain = geneclust::gene_moments(table.by_gene[g], sets[k]);
        for (const auto* got :
             {&on_one[k][static_cast<std::size_t>(g)], &on_four[k][static_cast<std::size_t>(g)]})
          ASSERT_TRUE(same_double(got->mean, plain.mean) &&
                      same_double(got->deviation, plain.deviation))
              << "seed " << seed << ", set " << k << ", gene " << g << ": mean " << got->mean
              << " deviation " << got->deviation << ", plainly " << plain.mean << " and "
              << plain.deviation;
      }
    }
  }
}

// Sizes are asserted before elements so that the indexing stays in range. A failed ASSERT leaves
// only this helper, and the calling test goes on to its next case.
void expect_same_selection(const geneclust::Selection& got, const geneclust::Selection& plain,
                           const std::string& where) {
  ASSERT_EQ(got.samples, plain.samples) << where;
  ASSERT_EQ(got.ranking.size(), plain.ranking.size()) << where;
  for (std::size_t i = 0; i < got.ranking.size(); ++i)
    ASSERT_TRUE(got.ranking[i].feature == plain.ranking[i].feature &&
                same_double(got.ranking[i].relevance, plain.ranking[i].relevance))
        << where << ": ranking place " << i;
  ASSERT_EQ(got.clusters.size(), plain.clusters.size()) << where;
  for (std::size_t c = 0; c < got.clusters.size(); ++c) {
    const geneclust::GeneCluster& a = got.clusters[c];
    const geneclust::GeneCluster& b = plain.clusters[c];
    ASSERT_EQ(a.leader, b.leader) << where << ": cluster " << c + 1;
    ASSERT_EQ(a.members.size(), b.members.size()) << where << ": cluster " << c + 1;
    for (std::size_t m = 0; m < a.members.size(); ++m)
      ASSERT_TRUE(a.members[m].feature == b.members[m].feature &&
                  a.members[m].sign == b.members[m].sign &&
                  same_double(a.members[m].degree, b.members[m].degree))
          << where << ": cluster " << c + 1 << ", member " << m + 1;
  }
  ASSERT_EQ(got.means.size(), plain.means.size()) << where;
  for (std::size_t i = 0; i < got.means.size(); ++i)
    ASSERT_TRUE(same_double(got.means[i], plain.means[i])) << where << ": mean value " << i;
}

// Labels that change class often (the selection then runs on its samples grouped by class),
// with two to five classes, and at times labels already in runs.
TEST(FoldSelection, OnSamplesGroupedByClassIsThePlainSelection) {
  common::ThreadPool four(4, /*follow_work=*/false);
  // Declared outside the loop and handed to every call uncleared, so no result may depend on what
  // an earlier case left in it.
  std::vector<double> grouped;
  for (unsigned seed = 0; seed < 60; ++seed) {
    std::mt19937_64 rng(5200 + seed);
    const int samples = 12 + static_cast<int>(rng() % 70);
    const int genes = 1 + static_cast<int>(rng() % 60);
    common::SampleTable<double> table = random_genes(rng, samples, genes);
    // The bound of 1e150 keeps squares near 1e300, within a double's range. The small integers put
    // in instead also bring ties.
    for (int g = 0; g < genes; ++g)  // finite, as the program requires
      for (int s = 0; s < samples; ++s)
        if (!std::isfinite(table.by_gene[g][s]) || std::fabs(table.by_gene[g][s]) > 1e150)
          table.by_gene[g][s] = static_cast<double>(rng() % 7);
    const int classes = 2 + static_cast<int>(rng() % 4);
    std::vector<int> held, training;
    for (int s = 0; s < samples; ++s) (rng() % 5 == 0 ? held : training).push_back(s);
    // With at least 12 samples, this fallback ensures eight or more training samples, enough for
    // the up to five classes placed below.
    if (training.size() < 8) {
      held.clear();
      training.clear();
      for (int s = 0; s < samples; ++s) training.push_back(s);
    }
    std::vector<int> labels;
    // In runs, ten training samples and three classes give 0 for t = 0 to 3, 1 for 4 to 6 and 2
    // for 7 to 9.
    const bool in_runs = seed % 6 == 0;
    for (std::size_t t = 0; t < training.size(); ++t)
      labels.push_back(
          in_runs ? static_cast<int>(t * static_cast<std::size_t>(classes) / training.size())
                  : static_cast<int>(rng() % static_cast<unsigned>(classes)));
    for (int c = 0; c < classes; ++c) labels[static_cast<std::size_t>(c)] = c;  // each present
    crossval::FoldBasis basis;
    crossval::prepare_basis(table, held, training, "", basis);
    const double threshold = seed % 3 == 0 ? 0.7 : seed % 3 == 1 ? 0.9 : 0.97;
    // The reference sees the same columns and labels in training order, without grouping. The
    // basis must be prepared before its columns are read.
    const geneclust::Selection plain =
        geneclust::select_genes(basis.columns(), labels, classes, threshold);
    // The null pointer is cast so that both list entries have one type, which the braced range
    // needs.
    for (common::ThreadPool* pool : {static_cast<common::ThreadPool*>(nullptr), &four})
      expect_same_selection(crossval::select_on(basis, labels, threshold, pool, grouped), plain,
                            "seed " + std::to_string(seed) + (pool ? ", four threads" : ""));
  }
}

}  // namespace
