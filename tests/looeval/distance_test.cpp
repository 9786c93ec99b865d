// The tiled distance kernel and the whole leave-one-out loop against their plain forms, on
// one thread and on four.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "looeval/class_symbols.hpp"
#include "looeval/distance_tile.hpp"
#include "looeval/leave_one_out.hpp"
#include "looeval/query_distances.hpp"
#include "tests/looeval/plain_forms.hpp"
#include "tests/looeval/random_tables.hpp"

namespace {

using looeval_test::random_labels;
using looeval_test::random_table;
using looeval_test::RandomTable;

bool same_float(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<unsigned>(a) == std::bit_cast<unsigned>(b);
}

// Takes every pair, or those not above fixed bounds, and keeps their sums.
class RecordingSink final : public looeval::PairSink {
 public:
  explicit RecordingSink(std::vector<float> bounds, int n)
      : bounds_(std::move(bounds)), sums_(static_cast<std::size_t>(n) * n, -1.0f), n_(n) {}
  const float* sum_bounds() const override { return bounds_.data(); }
  void take(int row, int column_first, unsigned for_row, unsigned for_column,
            const float* sums) override {
    for (int c = 0; c < 32; ++c) {
      if (((for_row | for_column) >> c & 1) == 0) continue;
      const int column = column_first + c;
      float& slot = sums_[static_cast<std::size_t>(row) * n_ + column];
      ++times_;
      if (slot != -1.0f) ++twice_;
      slot = sums[c];
      // Each side marked exactly when its bound lets the sum through.
      const bool row_wants = !(sums[c] > bounds_[static_cast<std::size_t>(row)]);
      const bool column_wants = !(sums[c] > bounds_[static_cast<std::size_t>(column)]);
      if (row_wants != ((for_row >> c & 1) != 0) || column_wants != ((for_column >> c & 1) != 0))
        ++wrong_side_;
    }
  }
  float sum(int row, int column) const {
    return sums_[static_cast<std::size_t>(row) * n_ + column];
  }
  int twice() const { return twice_; }
  int wrong_side() const { return wrong_side_; }

 private:
  std::vector<float> bounds_;
  std::vector<float> sums_;  // -1: not taken
  int n_;
  int times_ = 0;
  int twice_ = 0;
  int wrong_side_ = 0;
};

using Kernel = looeval::DistanceTile::Kernel;

const char* kernel_name(Kernel kernel) {
  return kernel == Kernel::avx512 ? "AVX-512" : kernel == Kernel::avx2 ? "AVX2" : "generic";
}

// One kernel against the plain sums, on tiles of many shapes.
void expect_plain_sums_within_bounds(Kernel kernel) {
  // Block sizes around the kernels' groups of 4 or 8 rows and 16 columns, widths around their
  // chunk of 256 features, M = 0, and a block with itself.
  const int sizes[] = {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24, 33, 70};
  const int widths[] = {0, 1, 3, 8, 255, 256, 257, 600};
  // Reused as a worker does.
  looeval::DistanceTile tile(kernel);
  unsigned seed = 0;
  for (int rows : sizes)
    for (int m : widths)
      for (bool itself : {false, true}) {
        std::mt19937 rng(++seed);
        const int columns = itself ? rows : sizes[rng() % std::size(sizes)];
        const int row_first = 16 * static_cast<int>(rng() % 3);
        const int column_first = itself ? row_first : 16 * static_cast<int>(rng() % 3);
        const int n =
            std::max(row_first + rows, column_first + columns) + static_cast<int>(rng() % 5);
        const RandomTable t = random_table(rng, n, m);
        // The table in place or packed.
        const bool packed_layout = rng() % 2 == 0;
        const looeval::TileTable table(t.by_gene.data(), n, m, packed_layout);
        // No bound at all, or bounds that let through some pairs of each sample.
        const bool bounded = rng() % 2 == 0;
        std::vector<float> bounds((n + 15) / 16 * 16, std::numeric_limits<float>::infinity());
        if (bounded)
          for (float& b : bounds)
            b = static_cast<float>(rng() % 4 == 0 ? 0.0
                                                  : std::ldexp(1.0, static_cast<int>(rng() % 60)));
        RecordingSink sink(bounds, n);
        tile.compute(table, row_first, rows, column_first, columns, sink);
        ASSERT_EQ(sink.twice(), 0);
        ASSERT_EQ(sink.wrong_side(), 0);
        const bool same = row_first == column_first && rows == columns;
        for (int r = 0; r < rows; ++r)
          for (int c = 0; c < columns; ++c) {
            const int row = row_first + r;
            const int column = column_first + c;
            const float expected = plain::squared_sum(t.rows[column].data(), t.rows[row].data(), m);
            const bool wanted =
                (!same || r < c) && (!(expected > bounds[row]) || !(expected > bounds[column]));
            const float got = sink.sum(row, column);
            if (!wanted) {
              ASSERT_EQ(got, -1.0f) << "pair " << row << ", " << column << " handed on";
              continue;
            }
            ASSERT_TRUE(same_float(got, expected))
                << kernel_name(kernel) << " kernel, " << (packed_layout ? "packed" : "in place")
                << ", n " << n << ", m " << m << ", rows from " << row_first << ", columns from "
                << column_first << ", r " << r << ", c " << c << ": " << got << " vs " << expected;
          }
      }
}

// Each kernel the processor has; the others are skipped, saying so.
class EveryKernel : public testing::TestWithParam<Kernel> {};

TEST_P(EveryKernel, HandsOnThePlainSumsBitForBitAndOnlyThoseWithinABound) {
  if (!looeval::DistanceTile::supported(GetParam()))
    GTEST_SKIP() << "this processor has no " << kernel_name(GetParam())
                 << ": that kernel is not run here";
  expect_plain_sums_within_bounds(GetParam());
}

INSTANTIATE_TEST_SUITE_P(DistanceTile, EveryKernel,
                         testing::Values(Kernel::avx512, Kernel::avx2, Kernel::generic),
                         [](const testing::TestParamInfo<Kernel>& info) {
                           return std::string(info.param == Kernel::avx512 ? "Avx512"
                                              : info.param == Kernel::avx2 ? "Avx2"
                                                                           : "Generic");
                         });

TEST(QueryDistances, AreThePlainDistancesBitForBit) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    std::mt19937 rng(5000 + seed);
    const int n = 1 + static_cast<int>(rng() % 70);
    const int m = seed % 5 == 0 ? 250 + static_cast<int>(rng() % 20) : static_cast<int>(rng() % 9);
    // The query is one more sample of the same kind of table.
    const RandomTable t = random_table(rng, n + 1, m);
    std::vector<float> training(static_cast<std::size_t>(n) * m);
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < n; ++i)
        training[static_cast<std::size_t>(j) * n + i] = t.rows[static_cast<std::size_t>(i)][j];
    std::vector<float> out(static_cast<std::size_t>(n), -1.0f);
    looeval::distances_to_query(training.data(), n, m, t.rows[static_cast<std::size_t>(n)].data(),
                                out.data());
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(same_float(out[static_cast<std::size_t>(i)],
                             plain::distance(t.rows[static_cast<std::size_t>(i)].data(),
                                             t.rows[static_cast<std::size_t>(n)].data(), m)))
          << "seed " << seed << ", sample " << i;
  }
}

TEST(LeaveOneOut, MatchesThePlainLoopOnRandomTablesOnOneAndFourThreads) {
  common::ThreadPool one(1);
  common::ThreadPool four(4);
  for (unsigned seed = 0; seed < 160; ++seed) {
    std::mt19937 rng(1000 + seed);
    // Mostly small tables, some large enough that every sample cuts back its nearest many times.
    const int n =
        seed % 8 == 0 ? 150 + static_cast<int>(rng() % 250) : 1 + static_cast<int>(rng() % 90);
    // A few wide enough to be packed when threads share them.
    const int m = seed % 10 == 5 ? 257 + static_cast<int>(rng() % 50) : static_cast<int>(rng() % 7);
    const int c = 1 + static_cast<int>(rng() % std::min(n, 5));
    const RandomTable t = random_table(rng, n, m);
    const common::SampleTable<float> table =
        looeval_test::sample_table(t, random_labels(rng, n, c), c);
    const looeval::ClassSymbols classes = looeval::findclasssymbol(table.labels, c);
    const int expected = plain::leave_one_out(t.rows, table.labels, classes.class_symbols, m);
    // Blocks of one group of the kernel and more, around the sample count, in bands of one
    // block and more; and tiles into a matrix of the distances.
    const looeval::DistanceScheme schemes[] = {{16, 1},          {16, 3},          {32, 1},
                                               {48, 2},          {256, 1},         {16, 1, 1, true},
                                               {48, 1, 1, true}, {256, 1, 1, true}};
    for (const looeval::DistanceScheme& scheme : schemes)
      for (common::ThreadPool* pool : {&one, &four})
        ASSERT_EQ(looeval::leave_one_out_correct(table, classes, scheme, *pool), expected)
            << "seed " << seed << ", N " << n << ", M " << m << ", C " << c << ", block "
            << scheme.block << ", band " << scheme.band << ", threads " << pool->size();
    ASSERT_EQ(looeval::leave_one_out_correct(table, classes, looeval::choose_scheme(n, m, 4), four),
              expected);
    ASSERT_EQ(looeval::leave_one_out_correct(table, classes), expected);
  }
}

// Tables of few samples and many features take the distance matrix on several threads; every
// sample's vote is the same as on one thread, and the count that of the plain loop.
TEST(LeaveOneOut, WideTablesVoteThroughTheMatrixAsOnOneThread) {
  common::ThreadPool one(1);
  common::ThreadPool four(4);
  for (unsigned seed = 0; seed < 12; ++seed) {
    std::mt19937 rng(5000 + seed);
    const int n = 20 + static_cast<int>(rng() % 120);
    const int m = 2 * n + 257 + static_cast<int>(rng() % 100);
    const int c = 1 + static_cast<int>(rng() % 4);
    const RandomTable t = random_table(rng, n, m);
    const common::SampleTable<float> table =
        looeval_test::sample_table(t, random_labels(rng, n, c), c);
    const looeval::ClassSymbols classes = looeval::findclasssymbol(table.labels, c);
    const looeval::DistanceScheme scheme = looeval::choose_scheme(n, m, 4);
    ASSERT_TRUE(scheme.matrix) << "N " << n << ", M " << m;
    ASSERT_EQ(
        looeval::leave_one_out_predicted(table, classes, scheme, four),
        looeval::leave_one_out_predicted(table, classes, looeval::choose_scheme(n, m, 1), one))
        << "seed " << seed << ", N " << n << ", M " << m;
    ASSERT_EQ(looeval::leave_one_out_correct(table, classes, scheme, four),
              plain::leave_one_out(t.rows, table.labels, classes.class_symbols, m));
  }
}

}  // namespace
