// The walk's kernels and the walk itself against their plain forms: the trial degrees computed
// from undivided sums against the divided means, and the parallel walk against the plain
// sequential one, for one and several threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/thread_pool.hpp"
#include "common/table/row_matrix.hpp"
#include "geneclust/cluster_walk.hpp"
#include "geneclust/engine.hpp"
#include "geneclust/multi_class_sweep.hpp"
#include "geneclust/quotient_bounds.hpp"
#include "geneclust/ranking.hpp"
#include "geneclust/sorting_network.hpp"
#include "geneclust/trial.hpp"
#include "tests/geneclust/plain_walk.hpp"

namespace geneclust {
namespace {

// NaN and infinity are planted in the random data below, so that failing runs are compared as well
// as the numbers of successful ones. `inf` also gives nextafter its direction.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Comparing bit patterns is stricter than comparing doubles: 0.0 and -0.0 differ, while a NaN
// equals a NaN of the same bits.
std::uint64_t bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

// The next double above (below) x, with -0.0 just below +0.0.
double step_up(double x) {
  // nextafter takes the two zeros as one value, so from -0.0 it would go straight to 5e-324 and
  // pass over +0.0. The zero case adds that step by hand.
  return x == 0.0 && std::signbit(x) ? 0.0 : std::nextafter(x, inf);
}
double step_down(double x) {
  // The mirror case: from +0.0 nextafter would go to -5e-324, so -0.0 is put in between.
  return x == 0.0 && !std::signbit(x) ? -0.0 : std::nextafter(x, -inf);
}

// Each end of the ray is checked from both sides: it must itself satisfy the condition on the
// quotient, and the very next double outwards must break it. Together these prove that the end is
// exact, without a second implementation to compare with.
TEST(QuotientBounds, RayEndsWhereTheQuotientChanges) {
  std::mt19937_64 rng(7);
  const std::vector<double> special{
      0.0,  -0.0, 5e-324, -5e-324, 1e-310, 2.2250738585072014e-308, 1.0,
      -1.0, 3.0,  0.1,    1e308,   -1e308, 1.7976931348623157e308,  inf,
      -inf};
  std::uniform_real_distribution<double> unit(-8.0, 8.0);
  for (int i = 0; i < 200000; ++i) {
    // The first 600 rounds go through the 15 special values 40 times, each time with a new
    // divisor; after that the bounds are drawn from -8 to 8.
    double bound = i < 15 * 40 ? special[static_cast<std::size_t>(i % 15)] : unit(rng);
    // Every fifth bound is scaled by a power of two from 2^-1075 to 2^1024, which reaches
    // subnormal numbers, zero and overflow to infinity.
    if (i % 5 == 0) bound = std::ldexp(bound, static_cast<int>(rng() % 2100) - 1075);
    // Divisors are whole numbers of at least 2: up to 30001 in every third round, up to 61 in the
    // others.
    const double divisor = static_cast<double>(2 + rng() % (i % 3 == 0 ? 30000 : 60));
    const double quotient = bound / divisor;
    const double least = least_with_quotient_at_least(bound, divisor);
    const double greatest = greatest_with_quotient_at_most(bound, divisor);
    // Hexadecimal output shows the exact value, where the default decimal digits would print
    // neighbouring doubles alike.
    SCOPED_TRACE(testing::Message() << std::hexfloat << "bound " << bound << ", divisor " << divisor
                                    << ", least " << least << ", greatest " << greatest);
    // `bound` itself gives the quotient, so the least such value can't lie above it.
    ASSERT_TRUE(least <= bound && least / divisor >= quotient);
    // -inf is let through because no double lies below it: step_down would return -inf again, and
    // its quotient could not be smaller.
    ASSERT_TRUE(least == -inf || step_down(least) / divisor < quotient);
    ASSERT_TRUE(greatest >= bound && greatest / divisor <= quotient);
    // The same exemption at the other end: step_up(inf) is inf, whose quotient can't exceed
    // itself.
    ASSERT_TRUE(greatest == inf || step_up(greatest) / divisor > quotient);
  }
}

// Bit i of `pattern` is the value at position i, so the inner loop goes through all 2^count
// sequences, 16384 of them for the longest length of 14.
TEST(SortingNetwork, SortsEverySequenceOfZerosAndOnes) {
  // A network that sorts every 0-1 sequence of its length sorts every sequence of it.
  for (int count = 0; count <= 14; ++count) {
    const auto network = sorting_network(count);
    for (std::uint32_t pattern = 0; pattern < (1u << count); ++pattern) {
      std::vector<int> values;
      for (int i = 0; i < count; ++i) values.push_back(static_cast<int>((pattern >> i) & 1u));
      for (const auto& pair : network) {
        // The lower index must come first, because the exchange below puts the smaller value at
        // pair[0]; a reversed pair would sort the wrong way round. The second check keeps both
        // indices below `count`.
        ASSERT_LT(pair[0], pair[1]);
        ASSERT_LT(pair[1], count);
        if (values[pair[0]] > values[pair[1]]) std::swap(values[pair[0]], values[pair[1]]);
      }
      ASSERT_TRUE(std::is_sorted(values.begin(), values.end())) << count << " " << pattern;
    }
  }
}

// What a trial came to, in a form that can be compared: either a fault, with degree and sign left
// at 0, or the degree's bits and the sign. Equality therefore asks for the same fault or for the
// same result to the last bit.
struct TrialOutcome {
  std::optional<common::Fault> fault;
  std::uint64_t degree = 0;
  int sign = 0;
  bool operator==(const TrialOutcome&) const = default;
};

// Only `degree` and `sign` are read from what `call` returns, so the engine's trial and the plain
// one both fit, whatever their types. A common::Failure becomes part of the outcome; other
// exceptions pass through and fail the test.
template <class Call>
TrialOutcome outcome_of(Call call) {
  TrialOutcome outcome;
  try {
    const auto trial = call();
    outcome.degree = bits(trial.degree);
    outcome.sign = trial.sign;
  } catch (const common::Failure& failure) {
    outcome.fault = failure.fault();
  }
  return outcome;
}

TEST(Trial, DividingCanJoinIntervalsThatAreApart) {
  // With three members, the sums 3 + 2^-51 and 3 + 2^-50 both give the mean 1 + 2^-52: the
  // classes' sums [0, 3 + 2^-51] and [3 + 2^-50, 6] are apart, their means [0, 1 + 2^-52] and
  // [1 + 2^-52, 2] share a point that holds samples 2 and 3, so the degree is 1 - 2/4.
  const std::vector<int> labels{1, 1, 2, 2};
  const SampleClasses classes = find_class_symbols(labels, 2);
  TrialScratch scratch(classes);
  const std::vector<double> sum{0.0, 3.0 + 0x1p-51, 3.0 + 0x1p-50, 6.0};
  const std::vector<double> candidate(4, 0.0);
  // With a candidate of zeros, adding and subtracting it give the same sums, so both signs reach
  // the same degree. The expected sign of 1 fixes that such a tie goes to plus.
  const Trial trial = best_trial(sum.data(), candidate.data(), 3, classes, scratch);
  EXPECT_EQ(trial.degree, 0.5);
  EXPECT_EQ(trial.sign, 1);
  // The same sums over three classes go the general way.
  const std::vector<int> three{1, 1, 2, 3};
  const SampleClasses three_classes = find_class_symbols(three, 3);
  TrialScratch three_scratch(three_classes);
  // Here class 2 is the single sum 3 + 2^-50 and class 3 is 6. The mean 1 + 2^-52 is still shared
  // by samples 2 and 3, so the degree stays 1 - 2/4.
  EXPECT_EQ(best_trial(sum.data(), candidate.data(), 3, three_classes, three_scratch).degree, 0.5);
}

// Values of one of several shapes: ties, constants, signed zeros, runs of neighbouring doubles
// (which dividing may merge), magnitudes whose sums overflow, and NaN and infinities.
std::vector<double> random_values(std::mt19937_64& rng, int n) {
  // `n` must be at least 1, since the spoiling step at the end indexes into the values. One kind
  // is drawn for the whole vector, not for each value.
  std::vector<double> values(static_cast<std::size_t>(n));
  const auto kind = rng() % 7;
  std::normal_distribution<double> gauss(0.0, 1.0);
  const double base = 1.0 + static_cast<double>(rng() % 8) + gauss(rng) * 0.01;
  for (double& v : values) {
    switch (kind) {
      case 0:
        v = 0.25;
        break;
      case 1:
        v = static_cast<double>(rng() % 4);
        break;
      case 2:
        v = rng() % 2 ? -0.0 : 0.0;
        break;
      case 3:
        v = base;
        // Zero to three steps up from a common base give values that differ only in their last
        // bits.
        for (auto steps = rng() % 4; steps > 0; --steps) v = std::nextafter(v, inf);
        break;
      case 4:
        // Two of these with the same sign add up to 3e308, beyond the largest double, so the sum
        // is infinite; with opposite signs it is the subtraction that overflows.
        v = (rng() % 2 ? 1.0 : -1.0) * 1.5e308;
        break;
      // Kinds 5 and 6 both end here, so plain noise comes up twice as often as each other shape.
      default:
        v = gauss(rng);
    }
  }
  // Three in sixteen vectors get one special value: a NaN in the first sample, a NaN in a random
  // sample, or an infinity of either sign.
  const auto spoil = rng() % 16;
  if (spoil == 0) values[0] = nan;
  if (spoil == 1) values[rng() % values.size()] = nan;
  if (spoil == 2) values[rng() % values.size()] = rng() % 2 ? inf : -inf;
  return values;
}

// The first `c` samples get the labels 1 to c before the order is settled, so with c <= n no class
// is empty; callers must keep to that limit. `grouped` sorts the labels so that each class is one
// unbroken run, and otherwise they are shuffled.
std::vector<int> random_labels(std::mt19937_64& rng, int n, int c, bool grouped) {
  std::vector<int> labels;
  for (int k = 0; k < n; ++k) labels.push_back(k < c ? k + 1 : 1 + static_cast<int>(rng() % c));
  if (grouped) {
    std::sort(labels.begin(), labels.end());
  } else {
    std::shuffle(labels.begin(), labels.end(), rng);
  }
  return labels;
}

TEST(Trial, MatchesThePlainTrial) {
  const std::vector<int> sizes{1, 2, 3, 4, 5, 7, 8, 9, 63, 64, 65, 130};
  const std::vector<int> member_counts{2, 3, 7, 10, 1000, 30001};
  for (std::uint64_t seed = 0; seed < 20000; ++seed) {
    std::mt19937_64 rng(seed);
    // Odd seeds take a listed size, among them 63, 64 and 65 on either side of 64; even seeds take
    // any size from 1 to 200.
    const int n = seed % 2 ? sizes[rng() % sizes.size()] : 1 + static_cast<int>(rng() % 200);
    // The limit of `n` keeps each class filled, as random_labels needs.
    const int c = 1 + static_cast<int>(rng() % static_cast<std::uint64_t>(std::min(10, n)));
    // Two classes take their own way, and three or more another, so they come up most often.
    const int classes_used = seed % 2 == 0 ? c : std::min(2, n);
    const std::vector<int> labels = random_labels(rng, n, classes_used, rng() % 2 == 0);
    const std::vector<double> sum = random_values(rng, n);
    // One candidate in four is all zeros, which makes the plus and minus trials equal and so puts
    // the choice of sign to the test.
    const std::vector<double> candidate =
        rng() % 4 == 0 ? std::vector<double>(sum.size(), 0.0) : random_values(rng, n);
    const int members = member_counts[rng() % member_counts.size()];
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", N " << n << ", C " << classes_used
                                    << ", members " << members);
    const SampleClasses classes = find_class_symbols(labels, classes_used);
    TrialScratch scratch(classes);
    // The reversed candidate is passed as an extra last argument that the plain trial doesn't
    // have. As the outcomes must still match, that argument may not influence the result.
    const std::vector<double> upcoming(candidate.rbegin(), candidate.rend());
    ASSERT_EQ(outcome_of([&] {
                return best_trial(sum.data(), candidate.data(), members, classes, scratch,
                                  upcoming.data());
              }),
              outcome_of([&] {
                return plain::best_trial(sum.data(), candidate.data(), members, labels,
                                         classes_used, n);
              }));
  }
}

TEST(Trial, ABarEndsOnlyTrialsThatCannotBeatIt) {
  // Bars at, next to and one sample away from the trial's degree, where the undivided count
  // and the divided one part; the same scratch for every bar of a case.
  for (std::uint64_t seed = 0; seed < 6000; ++seed) {
    std::mt19937_64 rng(seed);
    const int n = 3 + static_cast<int>(rng() % 150);
    // `c` runs from 3 to the smaller of 10 and n, so two-class tables don't occur here. The
    // smallest `n` is 3, which keeps the divisor of the remainder at 1 or more.
    const int c = 3 + static_cast<int>(rng() % static_cast<std::uint64_t>(std::min(10, n) - 2));
    const std::vector<int> labels = random_labels(rng, n, c, rng() % 4 != 0);
    const std::vector<double> sum = random_values(rng, n);
    const std::vector<double> candidate = random_values(rng, n);
    const int members = 2 + static_cast<int>(rng() % 40);
    const SampleClasses classes = find_class_symbols(labels, c);
    TrialScratch scratch(classes);
    const TrialOutcome plain = outcome_of(
        [&] { return plain::best_trial(sum.data(), candidate.data(), members, labels, c, n); });
    // When the plain trial failed, its degree bits are 0 and the bars simply lie around 0.0; the
    // comparison below then asks for the fault whatever the bar.
    const double degree = std::bit_cast<double>(plain.degree);
    // One sample more or less in the overlap moves the degree by 1/n, so these two bars are a
    // whole step away, while step_up and step_down are a single double away.
    const double sample = 1.0 / n;
    for (const double bar : {degree, step_down(degree), step_up(degree), degree - sample,
                             degree + sample, -1.0, 0.0, 1.0, -inf, 0.5}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", N " << n << ", C " << c << ", bar "
                                      << bar << ", degree " << degree);
      const TrialOutcome ours = outcome_of([&] {
        return best_trial(sum.data(), candidate.data(), members, classes, scratch, nullptr, bar);
      });
      // A degree above the bar must come back exactly, and a fault must come back even under a bar
      // the degree could never beat.
      if (plain.fault || degree > bar) {
        ASSERT_EQ(ours, plain);
      } else {
        // At or below the bar the trial may stop early and return an upper limit instead of the
        // true degree. With a degree of 0.4 and a bar of 0.5, anything from 0.4 to 0.5 will do: a
        // caller that asks whether the result exceeds the bar gets the same answer. When bar and
        // degree are equal, only that value passes.
        const double found = std::bit_cast<double>(ours.degree);
        ASSERT_FALSE(ours.fault);
        ASSERT_TRUE(found >= degree && found <= bar) << found;
      }
    }
  }
}

TEST(Trial, SumsHeldByTwoClassBoundsMatchThePlainCount) {
  for (std::uint64_t seed = 0; seed < 4000; ++seed) {
    std::mt19937_64 rng(seed);
    const int n = 3 + static_cast<int>(rng() % 150);
    const int c = 3 + static_cast<int>(rng() % static_cast<std::uint64_t>(std::min(15, n) - 2));
    const std::vector<int> labels = random_labels(rng, n, c, true);
    std::vector<double> sum = random_values(rng, n);
    std::vector<double> candidate = random_values(rng, n);
    // NaN is replaced in both vectors at once, which makes the sample's plus value 2 and its minus
    // value 0.
    for (std::size_t k = 0; k < sum.size(); ++k)
      if (sum[k] != sum[k] || candidate[k] != candidate[k]) sum[k] = candidate[k] = 1.0;
    const SampleClasses classes = find_class_symbols(labels, c);
    std::vector<ClassInterval> bounds[2];
    std::vector<double> trials[2];
    for (int t = 0; t < 2; ++t) {
      // An interval from inf to -inf is empty, so the first value of the class becomes both of its
      // ends.
      bounds[t].assign(static_cast<std::size_t>(c), {inf, -inf});
      for (int k = 0; k < n; ++k) {
        // Trial 0 adds the candidate and trial 1 subtracts it; the order must match that of
        // bounds[0] and bounds[1] in the calls below.
        const double v = t == 0 ? candidate[k] + sum[k] : sum[k] - candidate[k];
        ClassInterval& b = bounds[t][static_cast<std::size_t>(classes.sample_class[k])];
        b = {std::min(b.lower, v), std::max(b.upper, v)};
        trials[t].push_back(v);
      }
    }
    if (trials[0][0] + trials[1][0] != trials[0][0] + trials[1][0]) continue;  // inf - inf
    int plain[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
      for (const double v : trials[t]) {
        int holding = 0;
        for (const ClassInterval& b : bounds[t]) holding += b.lower <= v && v <= b.upper ? 1 : 0;
        // The ends count as inside, so a sample's own class holds it, and a count of two means
        // that another class's interval reaches it too.
        plain[t] += holding >= 2 ? 1 : 0;
      }
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", N " << n << ", C " << c);
    // Both calls below share this scratch, so whatever the first leaves behind must not disturb
    // the second.
    HeldByTwoScratch scratch(c);
    int counts[2];
    // The plus count can be at most n, so a limit of n + 1 is out of reach and the count has to
    // run to its end and be exact.
    count_held_by_two(sum.data(), candidate.data(), classes, bounds[0], bounds[1], n + 1, scratch,
                      counts);
    ASSERT_EQ(counts[0], plain[0]);
    ASSERT_EQ(counts[1], 0);  // the plus count never reaches n + 1
    const int enough = static_cast<int>(rng() % static_cast<std::uint64_t>(n + 1));
    count_held_by_two(sum.data(), candidate.data(), classes, bounds[0], bounds[1], enough, scratch,
                      counts);
    // The minus count is checked only when the plus count reaches `enough`. Each count may stop as
    // soon as it gets there: with 10 samples held and a limit of 4, anything from 4 to 10 passes,
    // while with 3 held only 3 does.
    for (int t = 0; t < 2; ++t) {
      if (t == 1 && plain[0] < enough) break;
      ASSERT_LE(counts[t], plain[t]);
      ASSERT_GE(counts[t], std::min(enough, plain[t]));
    }
  }
}

// A random table for the walk: noise, ties, constant genes, genes that separate the classes,
// and near copies of earlier genes (so that candidates are similar and some join); now and
// then an infinite value (so trials may fail) or a NaN (so the ranking fails).
struct WalkTable {
  std::vector<int> labels;
  int classes = 0;
  // One vector per gene, with its values in the same sample order as `labels`.
  std::vector<std::vector<double>> genes;
};

WalkTable random_walk_table(std::mt19937_64& rng) {
  WalkTable table;
  const int n = 1 + static_cast<int>(rng() % 60);
  const int m = 1 + static_cast<int>(rng() % 120);
  // There are never more classes than samples, so random_labels can give each class at least one.
  table.classes = 1 + static_cast<int>(rng() % static_cast<std::uint64_t>(std::min(6, n)));
  table.labels = random_labels(rng, n, table.classes, rng() % 2 == 0);
  std::normal_distribution<double> gauss(0.0, 1.0);
  for (int g = 0; g < m; ++g) {
    std::vector<double> values(static_cast<std::size_t>(n));
    // The kind is drawn once per gene: 0 is noise, 1 has only the values 0, 1 and 2, 2 is
    // constant, 3 is noise shifted by the class label, and 4 and 5 build on earlier genes.
    const auto kind = rng() % 6;
    for (int k = 0; k < n; ++k) {
      const double shift = kind == 3 ? table.labels[static_cast<std::size_t>(k)] : 0.0;
      double v = gauss(rng) + shift;
      if (kind == 1) v = static_cast<double>(rng() % 3);
      if (kind == 2) v = 0.0;
      // The first gene has no earlier one to draw on and stays noise. Kind 5 takes the earlier
      // value with its sign turned, which gives members a reason to join with sign -1.
      if (kind >= 4 && g > 0) {
        const auto& earlier = table.genes[rng() % table.genes.size()];
        v = (kind == 4 ? 1.0 : -1.0) * earlier[static_cast<std::size_t>(k)] + 0.1 * gauss(rng);
      }
      values[static_cast<std::size_t>(k)] = v;
    }
    table.genes.push_back(values);
  }
  // One table in 24 gets a NaN and two in 24 an infinity, each in a single sample of a single
  // gene.
  const auto spoil = rng() % 24;
  auto& spoiled = table.genes[rng() % table.genes.size()];
  if (spoil == 0) spoiled[rng() % spoiled.size()] = nan;
  if (spoil == 1 || spoil == 2) spoiled[rng() % spoiled.size()] = rng() % 2 ? inf : -inf;
  return table;
}

// What a walk gave, flattened for comparison. A failed walk leaves `numbers` empty, because the
// functions below fill it only after the selection has returned.
struct WalkResult {
  std::optional<common::Fault> fault;
  std::string detail;                  // the engine's only: the plain form says no more
  std::vector<std::uint64_t> numbers;  // every feature, sign and bit pattern of the result

  // Equality includes `detail`, so engine runs must agree on the message of a failure too;
  // without_detail() is for comparing with the plain walk.
  bool operator==(const WalkResult&) const = default;
  WalkResult without_detail() const { return {fault, {}, numbers}; }
};

// Every feature, sign and bit pattern of a selection.
std::vector<std::uint64_t> numbers_of(const Selection& selection) {
  // The order is ranking, clusters, then means, with nothing to mark where one part ends.
  // plain_walk writes the same order by hand, so a change here has to be made there as well.
  std::vector<std::uint64_t> numbers;
  for (const RankedGene& gene : selection.ranking) {
    numbers.push_back(static_cast<std::uint64_t>(gene.feature));
    numbers.push_back(bits(gene.relevance));
  }
  for (const GeneCluster& cluster : selection.clusters) {
    numbers.push_back(static_cast<std::uint64_t>(cluster.leader));
    for (const ClusterMember& member : cluster.members) {
      numbers.push_back(static_cast<std::uint64_t>(member.feature));
      // A sign of -1 wraps to the largest 64-bit value, which is harmless because both sides
      // convert it in the same way.
      numbers.push_back(static_cast<std::uint64_t>(member.sign));
      numbers.push_back(bits(member.degree));
    }
  }
  for (const double v : selection.means) numbers.push_back(bits(v));
  return numbers;
}

// Runs the engine on a by-gene copy of the table, read through a GeneColumns view, with a null
// `pool` for the run without threads.
WalkResult engine_walk(const WalkTable& table, double threshold, common::ThreadPool* pool) {
  WalkResult result;
  const int n = static_cast<int>(table.labels.size());
  common::RowMatrix<double> by_gene("realarray_allocation", static_cast<int>(table.genes.size()),
                                    n);
  for (std::size_t g = 0; g < table.genes.size(); ++g)
    std::copy(table.genes[g].begin(), table.genes[g].end(), by_gene[static_cast<int>(g)]);
  try {
    result.numbers = numbers_of(
        select_genes(GeneColumns(by_gene, n), table.labels, table.classes, threshold, pool));
  } catch (const common::Failure& failure) {
    result.fault = failure.fault();
    result.detail = failure.detail();
  }
  return result;
}

// The same through the engine's call on rows it may reorder meanwhile (by class, with three
// or more classes and finite values), which must give the same result and leave every row
// as it was, also when the selection fails.
WalkResult lent_rows_walk(const WalkTable& table, double threshold, common::ThreadPool* pool,
                          bool& rows_kept) {
  WalkResult result;
  const int n = static_cast<int>(table.labels.size());
  common::RowMatrix<double> by_gene("realarray_allocation", static_cast<int>(table.genes.size()),
                                    n);
  for (std::size_t g = 0; g < table.genes.size(); ++g)
    std::copy(table.genes[g].begin(), table.genes[g].end(), by_gene[static_cast<int>(g)]);
  try {
    result.numbers =
        numbers_of(select_genes(by_gene, n, table.labels, table.classes, threshold, pool));
  } catch (const common::Failure& failure) {
    result.fault = failure.fault();
    result.detail = failure.detail();
  }
  // This stands after the catch so that the rows are checked for failed selections too. Bits are
  // compared because a planted NaN would never equal itself, and a zero that changed its sign
  // would go unnoticed.
  rows_kept = true;
  for (std::size_t g = 0; g < table.genes.size(); ++g)
    for (int k = 0; k < n; ++k)
      rows_kept = rows_kept && bits(by_gene[static_cast<int>(g)][k]) ==
                                   bits(table.genes[g][static_cast<std::size_t>(k)]);
  return result;
}

// `detail` stays empty here, so results of this function can be compared only with
// without_detail().
WalkResult plain_walk(const WalkTable& table, double threshold) {
  WalkResult result;
  try {
    const plain::Selection selection =
        plain::select_genes(table.genes, table.labels, table.classes, threshold);
    for (std::size_t i = 0; i < selection.ranking.size(); ++i) {
      result.numbers.push_back(static_cast<std::uint64_t>(selection.ranking[i]));
      result.numbers.push_back(bits(selection.relevance[i]));
    }
    for (const plain::Cluster& cluster : selection.clusters) {
      result.numbers.push_back(static_cast<std::uint64_t>(cluster.leader));
      for (const plain::Member& member : cluster.members) {
        result.numbers.push_back(static_cast<std::uint64_t>(member.feature));
        result.numbers.push_back(static_cast<std::uint64_t>(member.sign));
        result.numbers.push_back(bits(member.degree));
      }
    }
    for (const double v : selection.means) result.numbers.push_back(bits(v));
  } catch (const common::Failure& failure) {
    result.fault = failure.fault();
  }
  return result;
}

TEST(Walk, SameAsThePlainWalkForOneAndSeveralThreads) {
  // The pools outlive the loop, so each one serves hundreds of walks in turn, failed ones among
  // them.
  common::ThreadPool four(4);
  common::ThreadPool three(3);
  const std::vector<double> thresholds{0.0, 0.7, 0.9, 0.95, 0.99, 1.0};
  for (std::uint64_t seed = 0; seed < 600; ++seed) {
    std::mt19937_64 rng(seed);
    const WalkTable table = random_walk_table(rng);
    const double threshold = thresholds[rng() % thresholds.size()];
    SCOPED_TRACE(testing::Message()
                 << "seed " << seed << ", N " << table.labels.size() << ", M " << table.genes.size()
                 << ", C " << table.classes << ", threshold " << threshold);
    const WalkResult one = engine_walk(table, threshold, nullptr);
    // The run without a pool is tied to the plain walk first. The others are then compared with
    // that run, which also covers the failure message that the plain walk lacks.
    ASSERT_EQ(one.without_detail(), plain_walk(table, threshold));
    ASSERT_EQ(engine_walk(table, threshold, &four), one);
    ASSERT_EQ(engine_walk(table, threshold, &three), one);
    // The cast is needed because the elements of a braced list in a range-for must have one type,
    // and a bare nullptr has a type of its own.
    for (common::ThreadPool* pool : {static_cast<common::ThreadPool*>(nullptr), &four}) {
      bool rows_kept = false;
      ASSERT_EQ(lent_rows_walk(table, threshold, pool, rows_kept), one);
      ASSERT_TRUE(rows_kept);
    }
  }
}

TEST(Walk, TrialsAfterAnAcceptanceAreJudgedAgainstTheNewSum) {
  // Small tables thick with infinities, every gene similar: trial sums of opposite infinities
  // are NaN and stop the run, and which sample a stop names depends on the sum, which an
  // acceptance earlier in the same batch changes. Every candidate of a cluster is in one batch.
  common::ThreadPool four(4);
  // The two infinities must stay last: the draw below leaves them out by shortening the range by
  // two.
  const std::vector<double> levels{-1.0, 0.0, 1.0, 2.0, 3.0, inf, -inf};
  int stopped = 0;
  for (std::uint64_t seed = 0; seed < 3000; ++seed) {
    std::mt19937_64 rng(seed);
    WalkTable table;
    const int n = 3 + static_cast<int>(rng() % 6);
    table.classes = 2;
    table.labels = random_labels(rng, n, 2, rng() % 2 == 0);
    for (int g = 0, m = 4 + static_cast<int>(rng() % 30); g < m; ++g) {
      std::vector<double> values;
      for (int k = 0; k < n; ++k)
        values.push_back(levels[rng() % (rng() % 3 == 0 ? levels.size() : levels.size() - 2)]);
      table.genes.push_back(values);
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const WalkResult one = engine_walk(table, 0.0, nullptr);
    ASSERT_EQ(one.without_detail(), plain_walk(table, 0.0));
    ASSERT_EQ(engine_walk(table, 0.0, &four), one);
    stopped += one.fault.has_value();
  }
  EXPECT_GT(stopped, 100);  // the stops this test is about did come up
}

// The walk's clusters on `pool` with tasks of `positions_per_task` positions: every member's
// feature, sign and degree bits, each leader's member count, the means' bits, or the failure.
WalkResult walk_in_tasks(const WalkTable& table, double threshold, common::ThreadPool* pool,
                         int positions_per_task, int* members = nullptr) {
  // Ranking and cluster growth are called one by one here, instead of through select_genes,
  // because the task size is an argument of grow_clusters.
  WalkResult result;
  const int n = static_cast<int>(table.labels.size());
  common::RowMatrix<double> by_gene("realarray_allocation", static_cast<int>(table.genes.size()),
                                    n);
  for (std::size_t g = 0; g < table.genes.size(); ++g)
    std::copy(table.genes[g].begin(), table.genes[g].end(), by_gene[static_cast<int>(g)]);
  const GeneColumns columns(by_gene, n);
  const SampleClasses classes = find_class_symbols(table.labels, table.classes);
  try {
    // The ranking gets no pool, so runs with different pools differ only in the walk itself.
    GeneRanking ranking = rank_genes(columns, classes);
    std::vector<double> means;
    const std::vector<GeneCluster> clusters =
        grow_clusters(columns, classes, ranking.records, ranking.all_finite, threshold, means, pool,
                      positions_per_task);
    for (const GeneCluster& cluster : clusters) {
      // This adds to the caller's count, which must therefore start at 0. Leaders are not counted,
      // and a failed walk adds nothing.
      if (members) *members += static_cast<int>(cluster.members.size());
      result.numbers.push_back(static_cast<std::uint64_t>(cluster.leader));
      for (const ClusterMember& member : cluster.members) {
        result.numbers.push_back(static_cast<std::uint64_t>(member.feature));
        result.numbers.push_back(static_cast<std::uint64_t>(member.sign));
        result.numbers.push_back(bits(member.degree));
      }
    }
    // The records are read after the clusters have grown, so their rank and similarity at the end
    // of the walk are part of what must match.
    for (const gene_record& record : ranking.records) {
      result.numbers.push_back(static_cast<std::uint64_t>(record.rank));
      result.numbers.push_back(static_cast<std::uint64_t>(record.similarity));
    }
    for (const double v : means) result.numbers.push_back(bits(v));
  } catch (const common::Failure& failure) {
    result.fault = failure.fault();
    result.detail = failure.detail();
  }
  return result;
}

TEST(Walk, TasksOfAnySizeOnAnyThreadsGiveTheWalkInTurn) {
  // Tasks of a few positions, so that small tables too spread each round over many tasks on
  // every thread (the pools take every thread for any work): judgements made in one round and
  // used in the next, decisions found by a later task first, stops in a round's last task.
  common::ThreadPool two(2, /*follow_work=*/false);
  common::ThreadPool five(5, /*follow_work=*/false);
  const std::vector<double> thresholds{0.0, 0.5, 0.9, 0.99};
  int failed = 0;
  int joined = 0;
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    // The offset keeps these tables apart from those of the plain-walk comparison above, which
    // uses seeds 0 to 599.
    std::mt19937_64 rng(seed + 1000);
    const WalkTable table = random_walk_table(rng);
    const double threshold = thresholds[rng() % thresholds.size()];
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", threshold " << threshold);
    int members = 0;
    const WalkResult in_turn = walk_in_tasks(table, threshold, nullptr, 0, &members);
    failed += in_turn.fault.has_value();
    // A table counts as joined only when at least two genes became members, over all its clusters.
    joined += members > 1;
    // The first element names the pair type and the others are converted to it, as a nested brace
    // alone has no type to deduce.
    for (const auto& [pool, per_task] : {std::pair{&two, 1}, {&two, 3}, {&five, 2}, {&five, 7}})
      ASSERT_EQ(walk_in_tasks(table, threshold, pool, per_task), in_turn)
          << pool->size() << " threads, " << per_task << " positions a task";
  }
  // The cases this test is about did come up.
  EXPECT_GT(failed, 5);
  EXPECT_GT(joined, 50);
}

TEST(Ranking, ThreadsChangeNothingAndTheFirstFailingGeneIsNamed) {
  common::ThreadPool four(4);
  std::mt19937_64 rng(5);
  const int n = 50;
  const int genes = 3000;
  const std::vector<int> labels = random_labels(rng, n, 3, false);
  const SampleClasses classes = find_class_symbols(labels, 3);
  common::RowMatrix<double> by_gene("realarray_allocation", genes, n);
  // Only nine different values over 50 samples also make equal relevances likely, so the order
  // among tied genes is put to the test.
  for (int g = 0; g < genes; ++g)
    for (int k = 0; k < n; ++k) by_gene[g][k] = static_cast<double>(rng() % 9);  // many ties
  const GeneColumns columns(by_gene, n);
  const GeneRanking alone = rank_genes(columns, classes);
  const GeneRanking spread = rank_genes(columns, classes, &four);
  ASSERT_EQ(alone.records.size(), spread.records.size());
  for (std::size_t i = 0; i < alone.records.size(); ++i) {
    ASSERT_EQ(alone.records[i].feature, spread.records[i].feature) << "position " << i;
    ASSERT_EQ(bits(alone.records[i].relevance), bits(spread.records[i].relevance));
    // Only the first epm_words() words of `epm` are compared, the length that goes with these
    // classes.
    ASSERT_TRUE(std::equal(alone.records[i].epm, alone.records[i].epm + classes.epm_words(),
                           spread.records[i].epm));
  }
  // `columns` was made before these writes and is used again below, so the test relies on it
  // reading `by_gene` itself. The NaN in the later row is there to tempt a thread into reporting
  // it first; the earlier row must win.
  by_gene[2900][7] = nan;
  by_gene[41][3] = nan;
  for (common::ThreadPool* pool : {static_cast<common::ThreadPool*>(nullptr), &four}) {
    try {
      rank_genes(columns, classes, pool);
      ADD_FAILURE() << "no failure";
    } catch (const common::Failure& failure) {
      EXPECT_EQ(failure.fault(), common::Fault::rhepm);
      // Messages count from 1, so row 41 and column 3 appear as gene 42 and sample 4.
      EXPECT_EQ(failure.detail(), "gene 42: sample 4 lies in no class interval");
    }
  }
}

TEST(Walk, RawColumnsGiveTheSelectionOfTheirNormalisedSamples) {
  // Columns of a raw table restricted to some samples, normalised with those samples' moments
  // (on demand in each thread's scratch, or once into a workspace that serves every call),
  // against the same samples normalised beforehand.
  common::ThreadPool four(4);
  // One workspace serves all the seeds, while the numbers of genes and samples change from table
  // to table, so leftovers of an earlier, larger table would show up as a difference.
  SelectionWorkspace workspace;
  for (std::uint64_t seed = 0; seed < 40; ++seed) {
    std::mt19937_64 rng(seed);
    const int full = 30 + static_cast<int>(rng() % 40);
    const int genes = 200 + static_cast<int>(rng() % 200);
    std::normal_distribution<double> gauss(0.0, 1.0);
    common::RowMatrix<double> raw("realarray_allocation", genes, full);
    std::vector<int> all_labels;
    for (int k = 0; k < full; ++k) all_labels.push_back(1 + k % 2);
    for (int g = 0; g < genes; ++g)
      for (int k = 0; k < full; ++k)
        raw[g][k] = gauss(rng) * 3.0 + (g % 5 == 0 ? all_labels[k] : 0);
    std::vector<int> rows;
    std::vector<int> labels;
    for (int k = 0; k < full; ++k) {
      // Samples 0 and 1 are always kept. They have the labels 1 and 2, so neither class can end up
      // empty; about a quarter of the others are left out.
      if (rng() % 4 == 0 && k > 1) continue;
      rows.push_back(k);
      labels.push_back(all_labels[static_cast<std::size_t>(k)]);
    }
    const int n = static_cast<int>(rows.size());
    std::vector<GeneMoments> moments;
    common::RowMatrix<double> restricted("realarray_allocation", genes, n);
    for (int g = 0; g < genes; ++g) {
      // The moments come from the kept samples only. Taking them over the full column would
      // normalise differently and give another selection.
      moments.push_back(gene_moments(raw[g], rows));
      for (int s = 0; s < n; ++s)
        restricted[g][s] =
            normalised_value(raw[g][rows[static_cast<std::size_t>(s)]], moments.back());
    }
    // `rows` tells which raw column each sample of the selection comes from, so `labels` has to
    // follow the order of `rows`, not that of the full table.
    const GeneColumns columns(raw, rows, moments);
    const auto expected =
        numbers_of(select_genes(GeneColumns(restricted, n), labels, 2, 0.9, nullptr));
    // The expected numbers come from a run without a pool on values normalised beforehand, so
    // these two checks cover the threads and the normalising together.
    EXPECT_EQ(numbers_of(select_genes(columns, labels, 2, 0.9, &four)), expected) << seed;
    EXPECT_EQ(numbers_of(select_genes(columns, labels, 2, 0.9, &four, workspace)), expected)
        << seed;
  }
}

}  // namespace
}  // namespace geneclust
