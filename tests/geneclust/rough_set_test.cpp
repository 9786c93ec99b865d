/*
 * Holds the bit-packed rough-set routines to hand-worked results and to the plain integer
 * versions. Small features with known intervals pin down the degrees, the similarity and the
 * faults; seeded random features then run through both forms, and matrices, degrees and
 * similarities must agree exactly, faults included. The helpers unpack both matrix forms into the
 * same rows of 0 and 1 so that they can be compared directly. A last test checks the routine that
 * sets the bits of one interval against its reference loop.
 */
#include "geneclust/rough_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "common/base/failure.hpp"
#include "tests/geneclust/plain_rough_set.hpp"

namespace geneclust {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The fault a call stops with, or nothing.
template <class Call>
std::optional<common::Fault> fault_of(Call call) {
  try {
    call();
  } catch (const common::Failure& failure) {
    return failure.fault();
  }
  return std::nullopt;
}

// A real result or the fault that stopped its computation, compared bit for bit.
struct Outcome {
  // A computation that stopped leaves bits at 0, yet it never equals a true result of 0.0, because
  // the fault is then set on one side only.
  std::optional<common::Fault> fault;
  std::uint64_t bits = 0;
  bool operator==(const Outcome&) const = default;
};

// Comparing the bit patterns is stricter than comparing doubles: 0.0 and -0.0 differ, and the last
// rounding step must match. Only common::Failure is caught; another exception would end the test.
template <class Call>
Outcome outcome_of(Call call) {
  Outcome outcome;
  try {
    outcome.bits = std::bit_cast<std::uint64_t>(call());
  } catch (const common::Failure& failure) {
    outcome.fault = failure.fault();
  }
  return outcome;
}

std::vector<std::uint64_t> build_epm(const std::vector<double>& values,
                                     const SampleClasses& classes) {
  // Starting from all ones exposes any word or padding bit the routine fails to write, since
  // epm_rows reads the padding as well.
  std::vector<std::uint64_t> epm(classes.epm_words(), ~std::uint64_t{0});
  std::vector<ClassInterval> scratch(static_cast<std::size_t>(classes.class_count));
  generate_equivalence_partition(values.data(), classes, scratch, epm.data());
  return epm;
}

// The bit EPM as rows of 0/1, padding bits included, so stray padding shows as a mismatch.
std::vector<std::vector<int>> epm_rows(const std::vector<std::uint64_t>& epm,
                                       const SampleClasses& classes) {
  // Sample k of row j is bit k % 64 of word j * words_per_row + k / 64. With two words per row,
  // sample 70 of row 1 is bit 6 of word 3.
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(classes.class_count));
  for (int j = 0; j < classes.class_count; ++j)
    for (int k = 0; k < classes.words_per_row * 64; ++k)
      rows[static_cast<std::size_t>(j)].push_back(
          (epm[static_cast<std::size_t>(j * classes.words_per_row + k / 64)] >> (k % 64)) & 1);
  return rows;
}

// Widens each plain row with zeros to the packed width, so that comparing it with epm_rows also
// demands clear padding bits.
std::vector<std::vector<int>> plain_rows(const common::RowMatrix<int>& epm, int C, int N,
                                         int words_per_row) {
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(C));
  for (int j = 0; j < C; ++j) {
    rows[static_cast<std::size_t>(j)].assign(epm[j], epm[j] + N);
    rows[static_cast<std::size_t>(j)].resize(static_cast<std::size_t>(words_per_row) * 64, 0);
  }
  return rows;
}

TEST(RoughSet, WorkedExampleOfTwoFeatures) {
  const std::vector<int> labels{1, 1, 2, 2};
  const SampleClasses classes = find_class_symbols(labels, 2);
  const std::vector<double> overlapping{0.0, 2.0, 1.0, 3.0};  // intervals [0, 2] and [1, 3]
  const std::vector<double> separating{0.0, 0.0, 1.0, 1.0};
  const auto epm_a = build_epm(overlapping, classes);
  const auto epm_b = build_epm(separating, classes);

  auto rows = epm_rows(epm_a, classes);
  // Class 1 covers [0, 2], which takes in the values 0, 2 and 1 but not 3. The two middle samples
  // are in both rows, hence the degree 1 - 2/4 = 0.5 below.
  EXPECT_EQ(std::vector<int>(rows[0].begin(), rows[0].begin() + 4), (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ(std::vector<int>(rows[1].begin(), rows[1].begin() + 4), (std::vector<int>{0, 1, 1, 1}));
  const double relevance_a = dependency_degree(epm_a.data(), classes);
  const double relevance_b = dependency_degree(epm_b.data(), classes);
  EXPECT_EQ(relevance_a, 0.5);
  EXPECT_EQ(relevance_b, 1.0);

  // d = 1.0, x = ((1 - 0.5) + (1 - 1)) / 2 = 0.25
  const double similarity =
      calculate_similarity(epm_a.data(), epm_b.data(), classes, relevance_a, relevance_b);
  // Exact equality holds here because 0.25 and 1.0625 are represented exactly in binary.
  EXPECT_EQ(similarity, 1.0 / std::sqrt(1.0625));
  char text[32];
  std::snprintf(text, sizeof text, "%lf", similarity);
  EXPECT_STREQ(text, "0.970143");
  EXPECT_EQ(calculate_similarity(epm_b.data(), epm_a.data(), classes, relevance_b, relevance_a),
            similarity);
  // A feature intersected with itself keeps its own degree, so both gains are 0 and the similarity
  // is exactly 1.
  EXPECT_EQ(calculate_similarity(epm_a.data(), epm_a.data(), classes, relevance_a, relevance_a),
            1.0);

  // The separating feature's rows are 1 1 0 0 and 0 0 1 1. Intersecting removes the overlap in the
  // middle samples, which leaves one class for each sample.
  std::vector<std::uint64_t> resultant(classes.epm_words());
  form_resultant_EPM(epm_a.data(), epm_b.data(), classes, resultant.data());
  EXPECT_EQ(dependency_degree(resultant.data(), classes), 1.0);
}

TEST(RoughSet, DegreesOfSmallFeatures) {
  struct Case {
    const char* what;
    std::vector<int> labels;
    int classes;
    std::vector<double> values;
    double degree;
  };
  // Each expected degree is 1 minus the share of samples in more than one interval. The constant
  // feature puts all four samples in both classes, giving 0, while with a single class there is no
  // second interval to overlap.
  const std::vector<Case> cases{
      {"constant feature, two classes", {1, 2, 1, 2}, 2, {0.0, 0.0, 0.0, 0.0}, 0.0},
      {"constant feature, one class", {7, 7, 7}, 1, {3.0, 3.0, 3.0}, 1.0},
      {"one class, any values", {-4, -4, -4, -4}, 1, {5.0, -1.0, 2.0, 0.5}, 1.0},
      {"disjoint intervals", {1, 1, 2, 2, 3}, 3, {0.0, 1.0, 2.0, 3.0, 9.0}, 1.0},
      // class 1 spans [1, 3]; class 2's value 3 touches its upper end
      {"interval end inclusive", {1, 1, 2, 2}, 2, {1.0, 3.0, 3.0, 5.0}, 0.5},
      // class 2's single sample is a one-point interval [2, 2] holding class 1's 2 too
      {"one-point interval", {1, 1, 1, 2}, 2, {0.0, 2.0, 4.0, 2.0}, 0.5},
      {"signed zeros are equal", {1, 2}, 2, {-0.0, 0.0}, 0.0},
      {"infinite values", {1, 2, 2}, 2, {-inf, inf, inf}, 1.0},
  };
  for (const Case& c : cases) {
    const SampleClasses classes = find_class_symbols(c.labels, c.classes);
    const auto epm = build_epm(c.values, classes);
    EXPECT_EQ(dependency_degree(epm.data(), classes), c.degree) << c.what;
    // The same degree must come straight from the values and the class intervals, without a matrix
    // in between.
    std::vector<ClassInterval> intervals(static_cast<std::size_t>(c.classes));
    class_intervals(c.values.data(), classes, intervals);
    EXPECT_EQ(interval_dependency_degree(c.values.data(), classes, intervals), c.degree) << c.what;
  }
}

TEST(RoughSet, ClassSymbolsInOrderOfFirstAppearance) {
  const SampleClasses classes = find_class_symbols(std::vector<int>{2, 1, 2, 1}, 2);
  EXPECT_EQ(classes.class_symbols, (std::vector<int>{2, 1}));
  // sample_class holds positions in class_symbols, not labels: label 2 appears first and so
  // becomes class 0.
  EXPECT_EQ(classes.sample_class, (std::vector<int>{0, 1, 0, 1}));
  // Row 0 belongs to label 2: its interval is [10, 30] over samples 0 and 2.
  const auto rows = epm_rows(build_epm({10.0, 0.0, 30.0, 5.0}, classes), classes);
  EXPECT_EQ(std::vector<int>(rows[0].begin(), rows[0].begin() + 4), (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(std::vector<int>(rows[1].begin(), rows[1].begin() + 4), (std::vector<int>{0, 1, 0, 1}));
}

TEST(RoughSet, WrongClassCountStops) {
  struct Case {
    std::vector<int> labels;
    int classes;
  };
  // Covers too few distinct labels, too many, and a C of zero or below. Both forms must stop with
  // the same fault.
  const std::vector<Case> cases{
      {{1, 2, 1}, 3}, {{1, 2, 3}, 2}, {{1, 2}, 1}, {{5}, 0}, {{5, 5}, -1}, {{-1, -2, -3}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fault_of([&] { find_class_symbols(c.labels, c.classes); }), common::Fault::program)
        << c.labels.size() << " labels, C = " << c.classes;
    // A negative C cannot size a matrix, so it is raised to 0 rows. The contents do not matter, as
    // the call fails before writing any.
    common::RowMatrix<int> epm = common::intarray_allocation(c.classes > 0 ? c.classes : 0, 3);
    std::vector<double> values(c.labels.size(), 1.0);
    EXPECT_EQ(fault_of([&] {
                plain::generate_equivalence_partition(values.data(), epm, c.classes,
                                                      static_cast<int>(c.labels.size()), c.labels);
              }),
              common::Fault::program);
  }
}

TEST(RoughSet, NotANumberLiesInNoInterval) {
  const std::vector<int> labels{1, 2, 1, 2, 1};
  const SampleClasses classes = find_class_symbols(labels, 2);
  // NaN is placed in the middle, first and last. In each case at least one sample is in no class
  // interval, its column sums to 0, and both ways of computing the degree must stop.
  for (const std::vector<double>& values :
       {std::vector<double>{1.0, 2.0, nan, 4.0, 5.0}, std::vector<double>{nan, 2.0, 3.0, 4.0, 5.0},
        std::vector<double>{1.0, 2.0, 3.0, 4.0, nan}}) {
    const auto epm = build_epm(values, classes);
    EXPECT_EQ(fault_of([&] { dependency_degree(epm.data(), classes); }), common::Fault::rhepm);
    std::vector<ClassInterval> intervals(2);
    class_intervals(values.data(), classes, intervals);
    EXPECT_EQ(fault_of([&] { interval_dependency_degree(values.data(), classes, intervals); }),
              common::Fault::rhepm);
  }
  // A NaN in sample 0 starts every bound at NaN, so no sample lies in any interval.
  const auto rows = epm_rows(build_epm({nan, 2.0, 3.0, 4.0, 5.0}, classes), classes);
  for (const auto& row : rows) EXPECT_EQ(std::count(row.begin(), row.end(), 1), 0);
}

// A random feature of one of several shapes: ties, constants, NaN and infinities included.
std::vector<double> random_feature(std::mt19937_64& rng, int n) {
  std::uniform_int_distribution<int> shape(0, 6);
  std::vector<double> values(static_cast<std::size_t>(n));
  const int kind = shape(rng);
  // Kind 1 draws from two levels and kind 2 from five, so ties are frequent. Kind 3 gives -0.0
  // about one time in five, and the remaining kinds are Gaussian.
  std::uniform_int_distribution<int> level(0, kind == 1 ? 1 : 4);
  std::normal_distribution<double> gauss(0.0, 1.0);
  for (double& v : values) {
    switch (kind) {
      case 0:
        v = 0.25;
        break;
      case 1:
      case 2:
        v = level(rng);
        break;
      case 3:
        v = level(rng) == 0 ? -0.0 : 0.0;
        break;
      default:
        v = gauss(rng);
    }
  }
  // Each spoiling step has its own one in ten chance, so a feature may be hit more than once, and
  // a later step may overwrite an earlier one.
  std::uniform_int_distribution<int> spoil(0, 9);
  std::uniform_int_distribution<int> where(0, n - 1);
  if (spoil(rng) == 0) values[static_cast<std::size_t>(where(rng))] = nan;
  // Sample 0 gets a draw of its own because the bounds start from it, so a NaN there empties every
  // interval instead of only losing one sample.
  if (spoil(rng) == 0) values[0] = nan;
  if (spoil(rng) == 0) values[static_cast<std::size_t>(where(rng))] = spoil(rng) < 5 ? inf : -inf;
  return values;
}

std::vector<int> random_labels(std::mt19937_64& rng, int n, int c) {
  std::uniform_int_distribution<int> wide(std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max());
  std::uniform_int_distribution<int> narrow(-5, 5);
  const bool use_wide = rng() % 2 == 0;
  std::vector<int> symbols;
  // Symbols must be distinct, and the narrow range offers just 11 values. A c above 11 could loop
  // forever; the caller stays at 8 or below.
  while (static_cast<int>(symbols.size()) < c) {
    const int s = use_wide ? wide(rng) : narrow(rng);
    if (std::find(symbols.begin(), symbols.end(), s) == symbols.end()) symbols.push_back(s);
  }
  // Starting with one copy of each symbol guarantees that all c classes occur, without which
  // find_class_symbols would fail. This needs n to be at least c.
  std::vector<int> labels(symbols);
  std::uniform_int_distribution<int> pick(0, c - 1);
  while (static_cast<int>(labels.size()) < n) labels.push_back(symbols[pick(rng)]);
  // Shuffling mixes the guaranteed copies with the rest, so the order of first appearance varies
  // too.
  std::shuffle(labels.begin(), labels.end(), rng);
  return labels;
}

TEST(RoughSet, BitPackedFormsMatchPlainForms) {
  // Sizes on either side of multiples of 64, where a row fills its last word exactly or spills
  // into a new one.
  const std::vector<int> boundary_sizes{1, 2, 63, 64, 65, 127, 128, 129, 191, 192, 300};
  for (std::uint64_t seed = 0; seed < 3000; ++seed) {
    std::mt19937_64 rng(seed);
    // Even seeds step through the boundary sizes, odd ones draw from 1 to 300. Seed 6 takes index
    // 3, which is 64.
    const int n = seed % 2 == 0 ? boundary_sizes[seed / 2 % boundary_sizes.size()]
                                : 1 + static_cast<int>(rng() % 300);
    // Capped at n so that each class can have a sample: n = 2 allows one or two classes.
    const int c = 1 + static_cast<int>(rng() % static_cast<std::uint64_t>(std::min(8, n)));
    const std::vector<int> labels = random_labels(rng, n, c);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", N " << n << ", C " << c);
    const SampleClasses classes = find_class_symbols(labels, c);

    const std::vector<double> values_a = random_feature(rng, n);
    const std::vector<double> values_b = random_feature(rng, n);
    auto plain_a = common::intarray_allocation(c, n);
    auto plain_b = common::intarray_allocation(c, n);
    plain::generate_equivalence_partition(values_a.data(), plain_a, c, n, labels);
    plain::generate_equivalence_partition(values_b.data(), plain_b, c, n, labels);
    const auto epm_a = build_epm(values_a, classes);
    const auto epm_b = build_epm(values_b, classes);
    // Asserted rather than expected, since the degrees and similarities below mean little once the
    // matrices differ.
    ASSERT_EQ(epm_rows(epm_a, classes), plain_rows(plain_a, c, n, classes.words_per_row));
    ASSERT_EQ(epm_rows(epm_b, classes), plain_rows(plain_b, c, n, classes.words_per_row));

    // The plain result, value or fault, is what both packed routes must reproduce, so features
    // spoiled by NaN are tested too.
    const Outcome relevance_a = outcome_of([&] { return plain::dependency_degree(plain_a, c, n); });
    const Outcome relevance_b = outcome_of([&] { return plain::dependency_degree(plain_b, c, n); });
    EXPECT_EQ(outcome_of([&] { return dependency_degree(epm_a.data(), classes); }), relevance_a);
    EXPECT_EQ(outcome_of([&] { return dependency_degree(epm_b.data(), classes); }), relevance_b);

    // The buffer is shared by both genes, so class_intervals must overwrite whatever the first one
    // left.
    std::vector<ClassInterval> intervals(static_cast<std::size_t>(c));
    for (const auto& gene : {std::pair{&values_a, relevance_a}, {&values_b, relevance_b}}) {
      const double* values = gene.first->data();
      class_intervals(values, classes, intervals);
      EXPECT_EQ(outcome_of([&] { return interval_dependency_degree(values, classes, intervals); }),
                gene.second);
    }

    auto plain_resultant = common::intarray_allocation(c, n);
    plain::form_resultant_EPM(plain_a, plain_b, c, n, plain_resultant);
    std::vector<std::uint64_t> resultant(classes.epm_words());
    form_resultant_EPM(epm_a.data(), epm_b.data(), classes, resultant.data());
    EXPECT_EQ(epm_rows(resultant, classes),
              plain_rows(plain_resultant, c, n, classes.words_per_row));

    // Relevances as stage 1 gives them; where a feature stopped, any value in [0, 1] stands in.
    const double ra = relevance_a.fault ? 0.5 : std::bit_cast<double>(relevance_a.bits);
    const double rb = relevance_b.fault ? 0.75 : std::bit_cast<double>(relevance_b.bits);
    // A sample missing from one feature's intervals is missing from the intersection too, so for a
    // stopped feature both sides are expected to give the same fault. Otherwise the similarities
    // must match to the last bit.
    EXPECT_EQ(
        outcome_of(
            [&] { return calculate_similarity(epm_a.data(), epm_b.data(), classes, ra, rb); }),
        outcome_of([&] { return plain::calculate_similarity(plain_a, plain_b, c, n, ra, rb); }));
  }
}

}  // namespace
}  // namespace geneclust

namespace {

// The fixed seed makes a failure repeatable. Lengths run from a single value up to several words,
// including those just around a word's end.
TEST(IntervalBits, EqualThePlainLoopOnEveryLengthWithTiesAndNaNs) {
  std::mt19937_64 rng(41);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double levels[] = {-1.0, 0.0, -0.0, 0.5, 1.0, 2.0, nan, inf, -inf};
  for (int n : {1, 2, 3, 4, 5, 63, 64, 65, 127, 128, 129, 300}) {
    for (int trial = 0; trial < 40; ++trial) {
      std::vector<double> values(static_cast<std::size_t>(n));
      for (double& v : values) v = levels[rng() % 9];
      // Only the first six levels are drawn, which keeps NaN and infinity out of the bounds while
      // the values may still hold them.
      const double lower = levels[rng() % 6];
      // Adding 0, 1 or 2 keeps upper from falling below lower; adding 0 tests a one-point
      // interval.
      const double upper = lower + static_cast<double>(rng() % 3);
      // Rounds up to whole words: 64 values need one word, 65 need two.
      const std::size_t words = static_cast<std::size_t>((n + 63) / 64);
      // The buffers start with opposite bits, so a bit that both routines left untouched would
      // still show as a difference.
      std::vector<std::uint64_t> fast(words, ~0ull), plain(words, 0);
      geneclust::interval_bits(values.data(), n, lower, upper, fast.data());
      geneclust::interval_bits_reference(values.data(), n, lower, upper, plain.data());
      ASSERT_EQ(fast, plain) << n << " values in [" << lower << ", " << upper << "]";
    }
  }
}

}  // namespace
