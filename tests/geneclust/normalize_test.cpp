// make_normalize: population deviation, sums in sample order, exact zero test; and the
// elapsed-time arithmetic of the run clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/thread_pool.hpp"
#include "common/table/row_matrix.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/normalize.hpp"
#include "geneclust/run_clock.hpp"

namespace {

struct NormalizeCase {
  const char* name;
  std::vector<double> gene;      // one gene over its samples
  std::vector<double> expected;  // NaN: not a number
};

TEST(MakeNormalize, WorkedExamples) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const NormalizeCase cases[] = {
      // Mean 5, population deviation 2 (sample deviation would be 2.138...).
      {"mean 5, deviation 2", {2, 4, 4, 4, 5, 5, 7, 9}, {-1.5, -0.5, -0.5, -0.5, 0, 0, 1, 2}},
      // The mean is exactly 2.0, the deviation exactly 0.
      {"constant 2.0", {2.0, 2.0, 2.0, 2.0, 2.0}, {0, 0, 0, 0, 0}},
      // 0.1 + 0.1 + 0.1 is 0.30000000000000004; divided by 3 it is one step above 0.1, so
      // every value lies the same tiny distance below the mean.
      {"constant 0.1", {0.1, 0.1, 0.1}, {-1.0, -1.0, -1.0}},
      {"one sample", {7.25}, {0}},
      {"a value that is not a number", {1.0, nan, 3.0}, {nan, nan, nan}},
      {"an infinite value", {1.0, inf}, {nan, nan}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.gene.size());
    // The gene sits between two others, so a fault that mixes genes shows.
    auto by_gene = common::realarray_allocation(3, n);
    for (int j = 0; j < n; ++j) {
      by_gene[0][j] = j;
      by_gene[1][j] = c.gene[static_cast<std::size_t>(j)];
      by_gene[2][j] = 4.0;
    }
    geneclust::make_normalize(by_gene, n, 3);
    for (int j = 0; j < n; ++j) {
      const double want = c.expected[static_cast<std::size_t>(j)];
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(by_gene[1][j])) << "sample " << j;
      } else {
        EXPECT_EQ(by_gene[1][j], want) << "sample " << j;
      }
      EXPECT_EQ(by_gene[2][j], 0.0) << "constant neighbour, sample " << j;
    }
  }
}

TEST(MakeNormalize, ThreadsChangeNoBitAndTheFirstFailingGeneIsNamed) {
  const int samples = 37;
  const int genes = 500;
  std::mt19937_64 rng(3);
  std::normal_distribution<double> gauss(0.0, 5.0);
  auto table = common::realarray_allocation(genes, samples);
  for (int g = 0; g < genes; ++g)
    for (int j = 0; j < samples; ++j) table[g][j] = g % 7 == 0 ? 0.1 : gauss(rng);
  auto alone = common::realarray_allocation(genes, samples);
  auto spread = common::realarray_allocation(genes, samples);
  std::memcpy(alone.data(), table.data(), sizeof(double) * genes * samples);
  std::memcpy(spread.data(), table.data(), sizeof(double) * genes * samples);
  common::ThreadPool pool(4);
  geneclust::make_normalize(alone, samples, genes);
  geneclust::make_normalize(spread, samples, genes, &pool);
  EXPECT_EQ(std::memcmp(alone.data(), spread.data(), sizeof(double) * genes * samples), 0);

  // Genes 124 and 401 hold values whose sum is beyond double precision.
  for (const int g : {400, 123})
    for (int j = 0; j < samples; ++j) table[g][j] = 1.5e308;
  for (common::ThreadPool* threads : {static_cast<common::ThreadPool*>(nullptr), &pool}) {
    try {
      geneclust::make_normalize(table, samples, genes, threads);
      ADD_FAILURE() << "no failure";
    } catch (const common::Failure& failure) {
      EXPECT_EQ(failure.fault(), common::Fault::input_file);
      EXPECT_EQ(failure.detail().rfind("gene 124: ", 0), 0u) << failure.detail();
    }
  }
}

TEST(GeneColumns, RawRowsNormaliseToTheBitsOfOneValueAtATime) {
  // Columns of a raw table at some of its samples, normalised four values at a time, against
  // normalised_value on each: every count of samples up to a few groups of four past the last,
  // gaps, ties, constant genes (deviation 0), signed zeros, NaN and infinities.
  std::mt19937_64 rng(11);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double specials[] = {0.0, -0.0, nan, inf, -inf, 1e-310, 3.0};
  for (int round = 0; round < 300; ++round) {
    const int full = 1 + static_cast<int>(rng() % 40);
    const int genes = 1 + static_cast<int>(rng() % 6);
    auto raw = common::realarray_allocation(genes, full);
    for (int g = 0; g < genes; ++g)
      for (int s = 0; s < full; ++s) {
        const auto pick = rng() % 16;
        raw[g][s] = g == 0 && round % 3 == 0 ? 0.25  // a constant gene
                    : pick == 0              ? specials[rng() % 7]
                    : pick < 4               ? static_cast<double>(rng() % 3)
                                             : std::ldexp(static_cast<double>(rng() % 100000), -7);
      }
    std::vector<int> rows;
    for (int s = 0; s < full; ++s)
      if (rng() % 3 != 0) rows.push_back(s);
    std::vector<geneclust::GeneMoments> moments;
    for (int g = 0; g < genes; ++g) {
      // Random moments too, so that every value meets a division, NaN and 0 included.
      moments.push_back(
          round % 2 == 0 ? geneclust::gene_moments(raw[g], rows)
                         : geneclust::GeneMoments{specials[rng() % 7], specials[rng() % 7] + 0.5});
    }
    const geneclust::GeneColumns columns(raw, rows, moments);
    std::vector<double> scratch(rows.size() + 1);
    for (int g = 0; g < genes; ++g) {
      const double* got = columns.column(g, scratch.data());
      for (std::size_t s = 0; s < rows.size(); ++s) {
        const double want = geneclust::normalised_value(raw[g][rows[s]], moments[g]);
        EXPECT_EQ(std::memcmp(&got[s], &want, sizeof want), 0)
            << "round " << round << " gene " << g << " sample " << s << ": " << got[s]
            << " against " << want;
      }
    }
  }
}

TEST(ElapsedMilliseconds, SecondsTimesAThousandPlusTheMillisecondsDifference) {
  struct Case {
    geneclust::Stamp first, second;
    int expected;
  };
  const Case cases[] = {
      {{4, 998}, {5, 3}, 5},  // a negative milliseconds difference, no wrap
      {{7, 250}, {7, 250}, 0},
      {{10, 0}, {12, 500}, 2500},
      {{100, 999}, {100, 0}, -999},
      {{5, 3}, {4, 998}, -5},
      {{1700000000, 1}, {1700000100, 0}, 99999},
      {{-3, 500}, {2, 0}, 4500},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(geneclust::elapsed_milliseconds(c.first, c.second), c.expected)
        << c.first.seconds << " s " << c.first.milliseconds << " ms to " << c.second.seconds
        << " s " << c.second.milliseconds << " ms";
  }
}

TEST(TakeStamp, MillisecondsStayWithinTheSecond) {
  const geneclust::Stamp first = geneclust::take_stamp();
  const geneclust::Stamp second = geneclust::take_stamp();
  for (const auto& stamp : {first, second}) {
    EXPECT_GE(stamp.milliseconds, 0);
    EXPECT_LE(stamp.milliseconds, 999);
  }
  EXPECT_GE(geneclust::elapsed_milliseconds(first, second), 0);
}

}  // namespace
