#include "geneclust/multi_class_sweep.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "common/base/target_clones.hpp"
#include "geneclust/sorting_network.hpp"

namespace geneclust {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Four doubles, and four 64-bit lane masks; any double address for loads.
typedef double lane4 __attribute__((vector_size(32)));
typedef double unaligned_lane4 __attribute__((vector_size(32), aligned(8), may_alias));
typedef std::int64_t mask4 __attribute__((vector_size(32)));

}  // namespace

namespace {

// The sweep of sweep_classes, the samples of class j at position i taken from sample
// members[i], or, when Grouped, from sample i itself (class_members is then the identity), so
// that four of them are one load.
template <bool Grouped>
[[gnu::always_inline]] inline double sweep_in_classes(const double* sum, const double* candidate,
                                                      const SampleClasses& classes,
                                                      const double* upcoming,
                                                      std::span<ClassInterval> plus_bounds,
                                                      std::span<ClassInterval> minus_bounds) {
  const int* members = classes.class_members.data();
  const lane4 high = {infinity, infinity, infinity, infinity};
  lane4 check = {0.0, 0.0, 0.0, 0.0};
  double left_over_check = 0.0;
  int fetched = 0;
  for (int j = 0; j < classes.class_count; ++j) {
    const int end = classes.class_start[static_cast<std::size_t>(j) + 1];
    lane4 least[2] = {high, high};
    lane4 greatest[2] = {-high, -high};
    int i = classes.class_start[static_cast<std::size_t>(j)];
    for (; i + 4 <= end; i += 4) {
      lane4 c;
      lane4 s;
      if constexpr (Grouped) {
        // A cache line of the next candidate per step fetches all of it in the first half.
        if (upcoming && fetched < classes.samples) {
          __builtin_prefetch(upcoming + fetched);
          fetched += 8;
        }
        c = *reinterpret_cast<const unaligned_lane4*>(candidate + i);
        s = *reinterpret_cast<const unaligned_lane4*>(sum + i);
      } else {
        const int k[4] = {members[i], members[i + 1], members[i + 2], members[i + 3]};
        c = lane4{candidate[k[0]], candidate[k[1]], candidate[k[2]], candidate[k[3]]};
        s = lane4{sum[k[0]], sum[k[1]], sum[k[2]], sum[k[3]]};
      }
      const lane4 trial[2] = {c + s, s - c};
      check = check + (trial[0] + trial[1]);
      for (int t = 0; t < 2; ++t) {
        least[t] = trial[t] < least[t] ? trial[t] : least[t];
        greatest[t] = trial[t] > greatest[t] ? trial[t] : greatest[t];
      }
    }
    double low[2] = {infinity, infinity};
    double up[2] = {-infinity, -infinity};
    for (; i < end; ++i) {
      const int k = Grouped ? i : members[i];
      const double trial[2] = {candidate[k] + sum[k], sum[k] - candidate[k]};
      left_over_check = left_over_check + (trial[0] + trial[1]);
      for (int t = 0; t < 2; ++t) {
        low[t] = trial[t] < low[t] ? trial[t] : low[t];
        up[t] = trial[t] > up[t] ? trial[t] : up[t];
      }
    }
    for (int t = 0; t < 2; ++t) {
      for (int lane = 0; lane < 4; ++lane) {
        low[t] = least[t][lane] < low[t] ? least[t][lane] : low[t];
        up[t] = greatest[t][lane] > up[t] ? greatest[t][lane] : up[t];
      }
    }
    plus_bounds[static_cast<std::size_t>(j)] = {low[0], up[0]};
    minus_bounds[static_cast<std::size_t>(j)] = {low[1], up[1]};
  }
  return ((check[0] + check[1]) + (check[2] + check[3])) + left_over_check;
}

// The least of each of a's and b's lanes in lanes 0 and 2 of a vector and the greatest of
// c's and d's in lanes 1 and 3: {least of a, greatest of c, least of b, greatest of d}. No lane
// is NaN.
[[gnu::always_inline]] inline void gather_bounds(const lane4& a, const lane4& b, const lane4& c,
                                                 const lane4& d, ClassInterval& first,
                                                 ClassInterval& second) {
  const lane4 ab_low = __builtin_shufflevector(a, b, 0, 1, 4, 5);
  const lane4 ab_high = __builtin_shufflevector(a, b, 2, 3, 6, 7);
  const lane4 cd_low = __builtin_shufflevector(c, d, 0, 1, 4, 5);
  const lane4 cd_high = __builtin_shufflevector(c, d, 2, 3, 6, 7);
  const lane4 least = ab_high < ab_low ? ab_high : ab_low;     // a01 a23 | b01 b23 halves
  const lane4 greatest = cd_high > cd_low ? cd_high : cd_low;  // likewise for c and d
  const lane4 even = __builtin_shufflevector(least, greatest, 0, 4, 2, 6);
  const lane4 odd = __builtin_shufflevector(least, greatest, 1, 5, 3, 7);
  const lane4 lower = odd < even ? odd : even;
  const lane4 upper = odd > even ? odd : even;
  first = {lower[0], upper[1]};
  second = {lower[2], upper[3]};
}

// sweep_in_classes<true> for four or more samples: the last few of a class are swept in the
// four that end it (or the first four), the lanes of other classes made NaN, which never
// replaces a bound; a sample swept twice changes no bound, and only makes the check NaN where
// an overflowed sum would have.
[[gnu::always_inline]] inline double sweep_grouped(const double* sum, const double* candidate,
                                                   const SampleClasses& classes,
                                                   const double* upcoming,
                                                   std::span<ClassInterval> plus_bounds,
                                                   std::span<ClassInterval> minus_bounds) {
  const lane4 high = {infinity, infinity, infinity, infinity};
  const mask4 lane_index = {0, 1, 2, 3};
  lane4 check = {0.0, 0.0, 0.0, 0.0};
  int fetched = 0;
  for (int j = 0; j < classes.class_count; ++j) {
    const int begin = classes.class_start[static_cast<std::size_t>(j)];
    const int end = classes.class_start[static_cast<std::size_t>(j) + 1];
    lane4 least[2] = {high, high};
    lane4 greatest[2] = {-high, -high};
    int i = begin;
    for (; i + 4 <= end; i += 4) {
      // A cache line of the next candidate per step fetches all of it in the first half.
      if (upcoming && fetched < classes.samples) {
        __builtin_prefetch(upcoming + fetched);
        fetched += 8;
      }
      const lane4 c = *reinterpret_cast<const unaligned_lane4*>(candidate + i);
      const lane4 s = *reinterpret_cast<const unaligned_lane4*>(sum + i);
      const lane4 trial[2] = {c + s, s - c};
      check = check + (trial[0] + trial[1]);
      for (int t = 0; t < 2; ++t) {
        least[t] = trial[t] < least[t] ? trial[t] : least[t];
        greatest[t] = trial[t] > greatest[t] ? trial[t] : greatest[t];
      }
    }
    if (i < end) {
      const int from = end >= 4 ? end - 4 : 0;
      const lane4 c = *reinterpret_cast<const unaligned_lane4*>(candidate + from);
      const lane4 s = *reinterpret_cast<const unaligned_lane4*>(sum + from);
      const mask4 outside = (lane_index < begin - from) | (lane_index >= end - from);
      const lane4 trial[2] = {c + s, s - c};
      check = check + (trial[0] + trial[1]);
      for (int t = 0; t < 2; ++t) {
        const lane4 own = (lane4)((mask4)trial[t] | outside);
        least[t] = own < least[t] ? own : least[t];
        greatest[t] = own > greatest[t] ? own : greatest[t];
      }
    }
    gather_bounds(least[0], least[1], greatest[0], greatest[1],
                  plus_bounds[static_cast<std::size_t>(j)],
                  minus_bounds[static_cast<std::size_t>(j)]);
  }
  return (check[0] + check[1]) + (check[2] + check[3]);
}

}  // namespace

GENECLUST_CLONES("avx2", "default")
double sweep_classes(const double* sum, const double* candidate, const SampleClasses& classes,
                     std::span<ClassInterval> plus_bounds, std::span<ClassInterval> minus_bounds,
                     const double* upcoming) {
  if (classes.grouped && classes.samples >= 4)
    return sweep_grouped(sum, candidate, classes, upcoming, plus_bounds, minus_bounds);
  if (classes.grouped)
    return sweep_in_classes<true>(sum, candidate, classes, upcoming, plus_bounds, minus_bounds);
  return sweep_in_classes<false>(sum, candidate, classes, upcoming, plus_bounds, minus_bounds);
}

GENECLUST_CLONES("avx2", "default")
void count_within_each(const double* sum, const double* candidate, int count,
                       std::span<const ClassInterval> plus_within,
                       std::span<const ClassInterval> minus_within, int counts[2]) {
  const std::span<const ClassInterval> within[2] = {plus_within, minus_within};
  for (int t = 0; t < 2; ++t) {
    // An interval at a time over every sample, which stay in the cache: the count is in a
    // register for the whole sweep.
    std::int64_t total = 0;
    for (const ClassInterval& interval : within[t]) {
      const lane4 lower = lane4{} + interval.lower;
      const lane4 upper = lane4{} + interval.upper;
      mask4 held = {};
      int i = 0;
      for (; i + 4 <= count; i += 4) {
        const lane4 c = *reinterpret_cast<const unaligned_lane4*>(candidate + i);
        const lane4 s = *reinterpret_cast<const unaligned_lane4*>(sum + i);
        const lane4 trial = t == 0 ? c + s : s - c;
        held += (lower <= trial) & (trial <= upper);
      }
      total -= (held[0] + held[1]) + (held[2] + held[3]);
      for (; i < count; ++i) {
        const double v = t == 0 ? candidate[i] + sum[i] : sum[i] - candidate[i];
        total += (interval.lower <= v) & (v <= interval.upper);
      }
    }
    counts[t] = static_cast<int>(total);
  }
}

namespace {

// Which ends of an interval a count tests: a run whose sums all lie on one side of an end
// need not test it.
enum class Ends { both, upper, lower };

// Subtracts one from each lane of `held` whose trial lies in [lower, upper] and is kept.
template <Ends Tested>
[[gnu::always_inline]] inline void add_inside(mask4& held, const lane4& trial, const lane4& lower,
                                              const lane4& upper, const mask4& kept) {
  if constexpr (Tested == Ends::upper) held += (trial <= upper) & kept;
  if constexpr (Tested == Ends::lower) held += (lower <= trial) & kept;
  if constexpr (Tested == Ends::both) held += (lower <= trial) & (trial <= upper) & kept;
}

// How many of trial t's sums over samples [begin, end) lie in `within` (tested at `Tested`).
// With `needed`, the count may stop once it reaches that many (it is then at least `needed`).
template <int T, Ends Tested = Ends::both>
[[gnu::always_inline]] inline std::int64_t count_run(
    const double* sum, const double* candidate, int begin, int end, ClassInterval within,
    std::int64_t needed = std::numeric_limits<std::int64_t>::max()) {
  const lane4 lower = lane4{} + within.lower;
  const lane4 upper = lane4{} + within.upper;
  mask4 held = {};
  int i = begin;
  for (; i + 16 <= end; i += 16) {
    for (int q = i; q < i + 16; q += 4) {
      const lane4 c = *reinterpret_cast<const unaligned_lane4*>(candidate + q);
      const lane4 s = *reinterpret_cast<const unaligned_lane4*>(sum + q);
      add_inside<Tested>(held, T == 0 ? c + s : s - c, lower, upper, ~mask4{});
    }
    const std::int64_t so_far = -((held[0] + held[1]) + (held[2] + held[3]));
    if (so_far >= needed) return so_far;
  }
  for (; i + 4 <= end; i += 4) {
    const lane4 c = *reinterpret_cast<const unaligned_lane4*>(candidate + i);
    const lane4 s = *reinterpret_cast<const unaligned_lane4*>(sum + i);
    add_inside<Tested>(held, T == 0 ? c + s : s - c, lower, upper, ~mask4{});
  }
  if (i < end && end >= 4) {
    // The last few in the four ending the run, those counted already left out.
    const int from = end - 4;
    const lane4 c = *reinterpret_cast<const unaligned_lane4*>(candidate + from);
    const lane4 s = *reinterpret_cast<const unaligned_lane4*>(sum + from);
    add_inside<Tested>(held, T == 0 ? c + s : s - c, lower, upper, mask4{0, 1, 2, 3} >= i - from);
    i = end;
  }
  std::int64_t total = -((held[0] + held[1]) + (held[2] + held[3]));
  for (; i < end; ++i) {
    const double v = T == 0 ? candidate[i] + sum[i] : sum[i] - candidate[i];
    total += (within.lower <= v) & (v <= within.upper);
  }
  return total;
}

template <int T>
[[gnu::always_inline]] inline int count_grouped(const double* sum, const double* candidate,
                                                const SampleClasses& classes,
                                                std::span<const ClassInterval> bounds,
                                                std::span<const ClassInterval> within) {
  std::int64_t total = 0;
  for (int j = 0; j < classes.class_count; ++j) {
    const ClassInterval b = bounds[static_cast<std::size_t>(j)];
    const int begin = classes.class_start[static_cast<std::size_t>(j)];
    const int end = classes.class_start[static_cast<std::size_t>(j) + 1];
    for (const ClassInterval& w : within) {
      if (b.upper < w.lower || w.upper < b.lower) continue;  // none of the class's sums
      if (w.lower <= b.lower && b.upper <= w.upper) {        // all of them, and in no other
        total += end - begin;
        break;
      }
      total += count_run<T>(sum, candidate, begin, end, w);
    }
  }
  return static_cast<int>(total);
}

}  // namespace

GENECLUST_CLONES("avx2", "default")
void count_within_each_grouped(const double* sum, const double* candidate,
                               const SampleClasses& classes,
                               std::span<const ClassInterval> plus_bounds,
                               std::span<const ClassInterval> minus_bounds,
                               std::span<const ClassInterval> plus_within,
                               std::span<const ClassInterval> minus_within, int counts[2]) {
  counts[0] = count_grouped<0>(sum, candidate, classes, plus_bounds, plus_within);
  counts[1] = count_grouped<1>(sum, candidate, classes, minus_bounds, minus_within);
}

HeldByTwoScratch::HeldByTwoScratch(int classes)
    : network(sorting_network(classes)),
      ends(4 * static_cast<std::size_t>(classes)),
      stretches(static_cast<std::size_t>(classes)),
      crossing(static_cast<std::size_t>(classes)) {}

namespace {

// Trial T's sums held by two or more class bounds form the stretches [L(m + 1), U(m)] for
// m = 0 .. C - 2, L and U the lower and the upper bounds each sorted in increasing order: with
// u of the uppers below x, x is held by two or more exactly when at least u + 2 lowers are at
// most x, that is L(u + 1) <= x <= U(u). Both ends grow with m, so overlapping stretches merge
// in one pass; then each class counts its sums only in the stretches that cross its bounds.
template <int T>
[[gnu::always_inline]] inline int held_by_two(const double* sum, const double* candidate,
                                              const SampleClasses& classes,
                                              std::span<const ClassInterval> bounds, int enough,
                                              HeldByTwoScratch& scratch) {
  const int count = classes.class_count;
  const double* ends = scratch.ends.data();
  ClassInterval* stretches = scratch.stretches.data();
  int found = 0;
  for (int m = 0; m + 1 < count; ++m) {
    const double lower = ends[4 * (m + 1) + 2 * T];
    const double upper = ends[4 * m + 2 * T + 1];
    if (lower > upper) continue;
    if (found > 0 && lower <= stretches[found - 1].upper) {
      stretches[found - 1].upper = upper;
    } else {
      stretches[found++] = {lower, upper};
    }
  }
  // The classes whole inside a stretch first, as they cost nothing to count; then the sums of
  // those that a stretch only crosses, each class's from its first stretch on.
  std::int64_t total = 0;
  int crossed = 0;
  std::array<int, 2>* crossing = scratch.crossing.data();
  for (int j = 0; j < count; ++j) {
    const ClassInterval own = bounds[static_cast<std::size_t>(j)];
    int k = 0;
    while (k < found && stretches[k].upper < own.lower) ++k;
    if (k == found || stretches[k].lower > own.upper) continue;
    if (stretches[k].lower <= own.lower && own.upper <= stretches[k].upper) {
      total += classes.class_start[static_cast<std::size_t>(j) + 1] -
               classes.class_start[static_cast<std::size_t>(j)];
    } else {
      crossing[crossed++] = {j, k};
    }
  }
  for (int c = 0; c < crossed && total < enough; ++c) {
    const int j = crossing[c][0];
    const ClassInterval own = bounds[static_cast<std::size_t>(j)];
    const int begin = classes.class_start[static_cast<std::size_t>(j)];
    const int end = classes.class_start[static_cast<std::size_t>(j) + 1];
    for (int k = crossing[c][1]; k < found && stretches[k].lower <= own.upper; ++k) {
      const ClassInterval stretch = stretches[k];
      const std::int64_t needed = enough - total;
      if (stretch.lower <= own.lower) {
        total += count_run<T, Ends::upper>(sum, candidate, begin, end, stretch, needed);
      } else if (own.upper <= stretch.upper) {
        total += count_run<T, Ends::lower>(sum, candidate, begin, end, stretch, needed);
      } else {
        total += count_run<T>(sum, candidate, begin, end, stretch, needed);
      }
    }
  }
  return static_cast<int>(total);
}

// Lane by lane, the lesser of a and b to a and the greater to b (no NaN in either).
[[gnu::always_inline]] inline void exchange(lane4& a, lane4& b) {
  const lane4 first = a;
  const lane4 second = b;
  a = first < second ? first : second;
  b = first < second ? second : first;
}

// The network of `Count` elements as a table, for sorts unrolled at compile time.
template <int Count>
struct Network {
  std::array<std::array<int, 2>, 64> pairs{};
  std::size_t size = 0;
  constexpr Network() {
    for_each_exchange(Count, [this](int a, int b) { pairs[size++] = {a, b}; });
  }
};

constexpr int largest_unrolled_sort = 12;

template <int Count, std::size_t... Exchange>
[[gnu::always_inline]] inline void sort_lanes(lane4 (&lanes)[Count],
                                              std::index_sequence<Exchange...>) {
  constexpr Network<Count> network;
  (exchange(lanes[network.pairs[Exchange][0]], lanes[network.pairs[Exchange][1]]), ...);
}

// Sorts the classes' bounds lane by lane, held in registers, into `ends`.
template <int Count>
[[gnu::always_inline]] inline void sort_in_registers(const ClassInterval* plus,
                                                     const ClassInterval* minus, double* ends) {
  lane4 lanes[Count];
  for (int j = 0; j < Count; ++j)
    lanes[j] = lane4{plus[j].lower, plus[j].upper, minus[j].lower, minus[j].upper};
  sort_lanes<Count>(lanes, std::make_index_sequence<Network<Count>().size>{});
  for (int j = 0; j < Count; ++j) *reinterpret_cast<unaligned_lane4*>(ends + 4 * j) = lanes[j];
}

template <int... Count>
[[gnu::always_inline]] inline void sort_in_registers(int count, const ClassInterval* plus,
                                                     const ClassInterval* minus, double* ends,
                                                     std::integer_sequence<int, Count...>) {
  ((count == Count + 3 ? sort_in_registers<Count + 3>(plus, minus, ends) : void()), ...);
}

[[gnu::always_inline]] inline void sort_in_registers(int count, const ClassInterval* plus,
                                                     const ClassInterval* minus, double* ends) {
  sort_in_registers(count, plus, minus, ends,
                    std::make_integer_sequence<int, largest_unrolled_sort - 2>{});
}

}  // namespace

GENECLUST_CLONES("avx2", "default")
void count_held_by_two(const double* sum, const double* candidate, const SampleClasses& classes,
                       std::span<const ClassInterval> plus_bounds,
                       std::span<const ClassInterval> minus_bounds, int enough,
                       HeldByTwoScratch& scratch, int counts[2]) {
  // Both trials' lower and upper bounds side by side, four sequences sorted at once.
  double* ends = scratch.ends.data();
  const int count = classes.class_count;
  if (count >= 3 && count <= largest_unrolled_sort) {
    sort_in_registers(count, plus_bounds.data(), minus_bounds.data(), ends);
  } else {
    for (std::size_t j = 0; j < plus_bounds.size(); ++j)
      *reinterpret_cast<unaligned_lane4*>(ends + 4 * j) = lane4{
          plus_bounds[j].lower, plus_bounds[j].upper, minus_bounds[j].lower, minus_bounds[j].upper};
    for (const std::array<int, 2>& pair : scratch.network) {
      unaligned_lane4& first = *reinterpret_cast<unaligned_lane4*>(ends + 4 * pair[0]);
      unaligned_lane4& second = *reinterpret_cast<unaligned_lane4*>(ends + 4 * pair[1]);
      lane4 a = first;
      lane4 b = second;
      exchange(a, b);
      first = a;
      second = b;
    }
  }
  counts[0] = held_by_two<0>(sum, candidate, classes, plus_bounds, enough, scratch);
  counts[1] = counts[0] < enough
                  ? 0
                  : held_by_two<1>(sum, candidate, classes, minus_bounds, enough, scratch);
}

}  // namespace geneclust
