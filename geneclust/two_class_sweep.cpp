/*
 * Splits a two-class run of samples into stretches, then finds the smallest and largest trial sum
 * per class, or counts the trial sums inside given intervals. sample_stretches makes the list that
 * sweep_two_classes walks, so the sweep can skip class masking where a long run has one class.
 * Vector steps take four samples, scalar loops take what is left, and the two results are merged
 * at the end. A NaN loses every comparison and would go unseen in the bounds, so the sweep also
 * adds up all trial sums in a check value.
 */
#include "geneclust/two_class_sweep.hpp"

#include <cstddef>
#include <limits>

#include "common/base/target_clones.hpp"

namespace geneclust {

// Stretches come out in sample order, without gaps or overlap. With 10 samples of class 0, then 40
// of class 1, then 5 of class 0, the result is {0, 10, -1}, {10, 50, 1}, {50, 55, -1}; no samples
// give an empty list.
std::vector<SampleStretch> sample_stretches(const SampleClasses& classes) {
  // Shorter runs are swept with the classes told apart lane by lane.
  constexpr int long_run = 32;
  std::vector<SampleStretch> stretches;
  const int n = classes.samples;
  const auto class_of = [&](int k) { return classes.sample_class[static_cast<std::size_t>(k)]; };
  // Start of the samples not yet put in a stretch; short runs leave it alone, so neighbouring ones
  // merge into one mixed stretch.
  int mixed_from = 0;
  for (int begin = 0; begin < n;) {
    int end = begin + 1;
    while (end < n && class_of(end) == class_of(begin)) ++end;
    if (end - begin >= long_run) {
      if (mixed_from < begin) stretches.push_back({mixed_from, begin, -1});
      stretches.push_back({begin, end, class_of(begin)});
      mixed_from = end;
    }
    begin = end;
  }
  if (mixed_from < n) stretches.push_back({mixed_from, n, -1});
  return stretches;
}

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Four doubles, and four 64-bit lane masks; any double address for loads.
typedef double lane4 __attribute__((vector_size(32)));
typedef double unaligned_lane4 __attribute__((vector_size(32), aligned(8), may_alias));
typedef std::int64_t mask4 __attribute__((vector_size(32)));
typedef std::int64_t unaligned_mask4 __attribute__((vector_size(32), aligned(8), may_alias));

// Adds samples [begin, end), four at a time, to the lanes' bounds and returns where it stopped
// (the last few are left over): all of class `Class`, or with Class -1 of the class their
// second_class bits say. There the lanes of the other class are set to all-ones bits, a NaN,
// which never replaces a bound.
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
    // The bounds below drop a NaN silently, while an addition carries it through to the end.
    check = check + (trial[0] + trial[1]);
    if constexpr (Class < 0) {
      const mask4 second = *reinterpret_cast<const unaligned_mask4*>(second_class + i);
      for (int t = 0; t < 2; ++t) {
        // Setting all bits overwrites only the lanes of the other class; the remaining lanes are
        // OR-ed with zero and keep their value.
        const lane4 in_class[2] = {(lane4)((mask4)trial[t] | second),
                                   (lane4)((mask4)trial[t] | ~second)};
        for (int j = 0; j < 2; ++j) {
          // The old bound must be the fallback: a comparison with NaN is false, so the masked
          // lanes keep what they had.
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

}  // namespace

GENECLUST_CLONES("avx2", "default")
void sweep_two_classes(const double* sum, const double* candidate,
                       const std::uint64_t* second_class, std::span<const SampleStretch> stretches,
                       int count, const double* upcoming, TwoClassBounds& out) {
  const lane4 high = {infinity, infinity, infinity, infinity};
  // The starting bounds are the identities of min and max, so a class without samples ends with
  // least +inf and greatest -inf.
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
    // At most three samples per stretch remain, such as sample 54 of [50, 55). Their class is read
    // from second_class even in a stretch of one class, so the two must agree.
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
  // Folds the four lanes into the scalar bounds, which already hold the left-over samples.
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

GENECLUST_CLONES("avx2", "default")
void count_within_two(const double* sum, const double* candidate, int count,
                      ClassInterval plus_within, ClassInterval minus_within, int counts[2]) {
  // Adding a scalar to a zero vector copies it into every lane.
  const lane4 lower[2] = {lane4{} + plus_within.lower, lane4{} + minus_within.lower};
  const lane4 upper[2] = {lane4{} + plus_within.upper, lane4{} + minus_within.upper};
  mask4 held[2] = {};
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const lane4 c = *reinterpret_cast<const unaligned_lane4*>(candidate + i);
    const lane4 s = *reinterpret_cast<const unaligned_lane4*>(sum + i);
    const lane4 trial[2] = {c + s, s - c};
    // A true comparison is -1 in its lane, so held counts downwards; both ends of the interval
    // belong to it, and a NaN is never counted.
    for (int t = 0; t < 2; ++t) held[t] += (lower[t] <= trial[t]) & (trial[t] <= upper[t]);
  }
  const ClassInterval within[2] = {plus_within, minus_within};
  for (int t = 0; t < 2; ++t) {
    // Lanes of -2, -1, 0 and -3 give a total of 6.
    std::int64_t total = -((held[t][0] + held[t][1]) + (held[t][2] + held[t][3]));
    for (int k = i; k < count; ++k) {
      const double v = t == 0 ? candidate[k] + sum[k] : sum[k] - candidate[k];
      total += (within[t].lower <= v) & (v <= within[t].upper);
    }
    counts[t] = static_cast<int>(total);
  }
}

}  // namespace geneclust
