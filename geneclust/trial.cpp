#include "geneclust/trial.hpp"

#include <cstddef>
#include <limits>
#include <span>

#include "geneclust/quotient_bounds.hpp"

namespace geneclust {

TrialScratch::TrialScratch(const SampleClasses& classes)
    : plus(static_cast<std::size_t>(classes.samples)),
      minus(static_cast<std::size_t>(classes.samples)),
      intervals(static_cast<std::size_t>(classes.class_count)) {
  if (classes.class_count != 2) return;
  second_class.reserve(static_cast<std::size_t>(classes.samples));
  for (const int c : classes.sample_class) second_class.push_back(c == 1 ? ~std::uint64_t{0} : 0);
  // Runs of one class this long are swept without masks; shorter ones join mixed stretches.
  constexpr int long_run = 32;
  const int n = classes.samples;
  int mixed_from = 0;
  for (int begin = 0; begin < n;) {
    int end = begin + 1;
    while (end < n && classes.sample_class[static_cast<std::size_t>(end)] ==
                          classes.sample_class[static_cast<std::size_t>(begin)])
      ++end;
    if (end - begin >= long_run) {
      if (mixed_from < begin) stretches.push_back({mixed_from, begin, -1});
      stretches.push_back({begin, end, classes.sample_class[static_cast<std::size_t>(begin)]});
      mixed_from = end;
    }
    begin = end;
  }
  if (mixed_from < n) stretches.push_back({mixed_from, n, -1});
}

// A trial mean is a trial sum (sum + candidate, or sum - candidate) divided by the member
// count, each value rounded once. That division never puts two values out of order
// (quotient_bounds.hpp), so a mean's degree follows from its sums: a class interval of the mean
// is the divided interval of the sums, and a mean value lies in it exactly when its sum lies in
// the sums' interval widened to every sum with the same quotients. No sample is divided.
//
// Min and max do not depend on the order in which values are met as long as none is NaN, so
// the sums are swept in any order and in vector lanes. Sums with a NaN are judged by dividing
// them as the rules say, since which failure is reported then depends on the sample order.

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The degree of a trial mean computed as the rules state it: every sum divided, the intervals
// and the degree of the quotients.
double divided_trial_degree(double* sums, double members, const SampleClasses& classes,
                            std::span<ClassInterval> intervals) {
  const auto samples = static_cast<std::size_t>(classes.samples);
  for (std::size_t s = 0; s < samples; ++s) sums[s] = sums[s] / members;
  const ValueRange range = class_intervals(sums, classes, intervals);
  if (range.least == range.greatest) return -1.0;
  return interval_dependency_degree(sums, classes, intervals);
}

// The same from the undivided sums (none NaN), by widening the intervals of the sums.
double widened_trial_degree(const double* sums, double members, const SampleClasses& classes,
                            std::span<ClassInterval> intervals) {
  const ValueRange range = class_intervals(sums, classes, intervals);
  if (range.least / members == range.greatest / members) return -1.0;
  for (ClassInterval& interval : intervals)
    interval = {least_with_quotient_at_least(interval.lower, members),
                greatest_with_quotient_at_most(interval.upper, members)};
  return degree_from_ambiguous(samples_in_two_or_more(sums, classes.samples, intervals),
                               classes.samples);
}

// Four doubles, and four 64-bit lane masks; any double address for loads.
typedef double lane4 __attribute__((vector_size(32)));
typedef double unaligned_lane4 __attribute__((vector_size(32), aligned(8), may_alias));
typedef std::int64_t mask4 __attribute__((vector_size(32)));
typedef std::int64_t unaligned_mask4 __attribute__((vector_size(32), aligned(8), may_alias));

// The class bounds of both trial sums with two classes: [trial][class], trial 0 the plus sums.
// `check` is NaN when a sum may be NaN (it adds every plus and minus sum; an overflow to
// both infinities also makes it NaN, which only sends the trial the divided way).
struct TwoClassBounds {
  double least[2][2];
  double greatest[2][2];
  double check;
};

// Adds samples [begin, end) (four at a time; the rest are left over) to the bounds: with
// `second` null all of class `Class`, else of the class its lanes say. In a mixed stretch the
// lanes of the other class are set to all-ones bits, a NaN, which never replaces a bound.
template <int Class>
[[gnu::always_inline]] inline int sweep_stretch(const double* sum, const double* candidate,
                                                const std::uint64_t* second_class, int begin,
                                                int end, const double* upcoming, int count,
                                                lane4 (&least)[2][2], lane4 (&greatest)[2][2],
                                                lane4& check) {
  int i = begin;
  for (; i + 4 <= end; i += 4) {
    // One cache line of the next candidate per step fetches all of it in the first half.
    if (upcoming && 2 * i < count) __builtin_prefetch(upcoming + 2 * i);
    const lane4 c = *reinterpret_cast<const unaligned_lane4*>(candidate + i);
    const lane4 s = *reinterpret_cast<const unaligned_lane4*>(sum + i);
    const lane4 trial[2] = {c + s, s - c};
    check = check + (trial[0] + trial[1]);
    if constexpr (Class < 0) {
      const mask4 second = *reinterpret_cast<const unaligned_mask4*>(second_class + i);
      for (int t = 0; t < 2; ++t) {
        const lane4 in_class[2] = {(lane4)((mask4)trial[t] | second),
                                   (lane4)((mask4)trial[t] | ~second)};
        for (int j = 0; j < 2; ++j) {
          least[t][j] = in_class[j] < least[t][j] ? in_class[j] : least[t][j];
          greatest[t][j] = in_class[j] > greatest[t][j] ? in_class[j] : greatest[t][j];
        }
      }
    } else {
      for (int t = 0; t < 2; ++t) {
        least[t][Class] = trial[t] < least[t][Class] ? trial[t] : least[t][Class];
        greatest[t][Class] = trial[t] > greatest[t][Class] ? trial[t] : greatest[t][Class];
      }
    }
  }
  return i;
}

__attribute__((target_clones("avx2", "default"))) void sweep_two_classes(
    const double* sum, const double* candidate, const std::uint64_t* second_class,
    std::span<const SampleStretch> stretches, int count, const double* upcoming,
    TwoClassBounds& out) {
  const lane4 high = {infinity, infinity, infinity, infinity};
  lane4 least[2][2] = {{high, high}, {high, high}};
  lane4 greatest[2][2] = {{-high, -high}, {-high, -high}};
  lane4 check = {0.0, 0.0, 0.0, 0.0};
  double low[2][2] = {{infinity, infinity}, {infinity, infinity}};
  double up[2][2] = {{-infinity, -infinity}, {-infinity, -infinity}};
  double left_over_check = 0.0;
  for (const SampleStretch& stretch : stretches) {
    int i;
    if (stretch.class_index == 0) {
      i = sweep_stretch<0>(sum, candidate, second_class, stretch.begin, stretch.end, upcoming,
                           count, least, greatest, check);
    } else if (stretch.class_index == 1) {
      i = sweep_stretch<1>(sum, candidate, second_class, stretch.begin, stretch.end, upcoming,
                           count, least, greatest, check);
    } else {
      i = sweep_stretch<-1>(sum, candidate, second_class, stretch.begin, stretch.end, upcoming,
                            count, least, greatest, check);
    }
    for (; i < stretch.end; ++i) {
      const int j = second_class[i] != 0 ? 1 : 0;
      const double trial[2] = {candidate[i] + sum[i], sum[i] - candidate[i]};
      left_over_check = left_over_check + (trial[0] + trial[1]);
      for (int t = 0; t < 2; ++t) {
        low[t][j] = trial[t] < low[t][j] ? trial[t] : low[t][j];
        up[t][j] = trial[t] > up[t][j] ? trial[t] : up[t][j];
      }
    }
  }
  for (int t = 0; t < 2; ++t) {
    for (int j = 0; j < 2; ++j) {
      for (int lane = 0; lane < 4; ++lane) {
        low[t][j] = least[t][j][lane] < low[t][j] ? least[t][j][lane] : low[t][j];
        up[t][j] = greatest[t][j][lane] > up[t][j] ? greatest[t][j][lane] : up[t][j];
      }
      out.least[t][j] = low[t][j];
      out.greatest[t][j] = up[t][j];
    }
  }
  out.check = ((check[0] + check[1]) + (check[2] + check[3])) + left_over_check;
}

// How many plus sums lie in plus_within and how many minus sums in minus_within.
__attribute__((target_clones("avx2", "default"))) void count_within_two(
    const double* sum, const double* candidate, int count, ClassInterval plus_within,
    ClassInterval minus_within, int counts[2]) {
  const lane4 lower[2] = {lane4{} + plus_within.lower, lane4{} + minus_within.lower};
  const lane4 upper[2] = {lane4{} + plus_within.upper, lane4{} + minus_within.upper};
  mask4 held[2] = {};
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const lane4 c = *reinterpret_cast<const unaligned_lane4*>(candidate + i);
    const lane4 s = *reinterpret_cast<const unaligned_lane4*>(sum + i);
    const lane4 trial[2] = {c + s, s - c};
    for (int t = 0; t < 2; ++t) held[t] += (lower[t] <= trial[t]) & (trial[t] <= upper[t]);
  }
  const ClassInterval within[2] = {plus_within, minus_within};
  for (int t = 0; t < 2; ++t) {
    std::int64_t total = -((held[t][0] + held[t][1]) + (held[t][2] + held[t][3]));
    for (int k = i; k < count; ++k) {
      const double v = t == 0 ? candidate[k] + sum[k] : sum[k] - candidate[k];
      total += (within[t].lower <= v) & (v <= within[t].upper);
    }
    counts[t] = static_cast<int>(total);
  }
}

// With two classes a sample is ambiguous when it lies in both intervals, so in their overlap;
// widening the overlap's ends gives the overlap of the widened intervals.
Trial two_class_trial(const double* sum, const double* candidate, double members,
                      const SampleClasses& classes, TrialScratch& scratch, const double* upcoming,
                      bool& divide) {
  TwoClassBounds bounds;
  sweep_two_classes(sum, candidate, scratch.second_class.data(), scratch.stretches, classes.samples,
                    upcoming, bounds);
  divide = bounds.check != bounds.check;
  if (divide) return {};
  double degree[2];
  ClassInterval overlap[2];
  bool count_needed = false;
  for (int t = 0; t < 2; ++t) {
    const double* least = bounds.least[t];
    const double* greatest = bounds.greatest[t];
    const double low = least[0] < least[1] ? least[0] : least[1];
    const double high = greatest[0] > greatest[1] ? greatest[0] : greatest[1];
    overlap[t] = {infinity, -infinity};  // holds no sum
    degree[t] = -1.0;
    if (low / members == high / members) continue;
    const double inner_low = least[0] > least[1] ? least[0] : least[1];
    const double inner_high = greatest[0] < greatest[1] ? greatest[0] : greatest[1];
    // Intervals of the sums that are apart may still touch once divided.
    overlap[t] = {least_with_quotient_at_least(inner_low, members),
                  greatest_with_quotient_at_most(inner_high, members)};
    degree[t] = 1.0;  // no sample in the overlap
    count_needed = count_needed || overlap[t].lower <= overlap[t].upper;
  }
  if (count_needed) {
    int ambiguous[2];
    count_within_two(sum, candidate, classes.samples, overlap[0], overlap[1], ambiguous);
    for (int t = 0; t < 2; ++t)
      if (degree[t] != -1.0) degree[t] = degree_from_ambiguous(ambiguous[t], classes.samples);
  }
  if (degree[0] > degree[1]) return {degree[0], 1};
  return {degree[1], degree[1] == degree[0] ? 1 : -1};
}

}  // namespace

Trial best_trial(const double* sum, const double* candidate, int members,
                 const SampleClasses& classes, TrialScratch& scratch, const double* upcoming) {
  const auto samples = static_cast<std::size_t>(classes.samples);
  const double count = members;
  double plus_degree;
  double minus_degree;
  if (classes.class_count == 2) {
    bool divide = false;
    const Trial trial = two_class_trial(sum, candidate, count, classes, scratch, upcoming, divide);
    if (!divide) return trial;
  }
  double* plus = scratch.plus.data();
  double* minus = scratch.minus.data();
  bool unordered = false;
  for (std::size_t s = 0; s < samples; ++s) {
    plus[s] = candidate[s] + sum[s];
    minus[s] = sum[s] - candidate[s];
    unordered = unordered || plus[s] != plus[s] || minus[s] != minus[s];
  }
  if (unordered) {
    plus_degree = divided_trial_degree(plus, count, classes, scratch.intervals);
    minus_degree = divided_trial_degree(minus, count, classes, scratch.intervals);
  } else {
    plus_degree = widened_trial_degree(plus, count, classes, scratch.intervals);
    minus_degree = widened_trial_degree(minus, count, classes, scratch.intervals);
  }
  if (plus_degree > minus_degree) return {plus_degree, 1};
  // Equal degrees join with the plus sign.
  return {minus_degree, minus_degree == plus_degree ? 1 : -1};
}

}  // namespace geneclust
