#include "geneclust/multi_class_sweep.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "common/base/target_clones.hpp"

namespace geneclust {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Four doubles, and four 64-bit lane masks; any double address for loads.
typedef double lane4 __attribute__((vector_size(32)));
typedef double unaligned_lane4 __attribute__((vector_size(32), aligned(8), may_alias));
typedef std::int64_t mask4 __attribute__((vector_size(32)));

}  // namespace

GENECLUST_CLONES("avx2", "default")
double sweep_classes(const double* sum, const double* candidate, const SampleClasses& classes,
                     std::span<ClassInterval> plus_bounds, std::span<ClassInterval> minus_bounds) {
  const int* members = classes.class_members.data();
  const lane4 high = {infinity, infinity, infinity, infinity};
  lane4 check = {0.0, 0.0, 0.0, 0.0};
  double left_over_check = 0.0;
  for (int j = 0; j < classes.class_count; ++j) {
    const int end = classes.class_start[static_cast<std::size_t>(j) + 1];
    lane4 least[2] = {high, high};
    lane4 greatest[2] = {-high, -high};
    int i = classes.class_start[static_cast<std::size_t>(j)];
    for (; i + 4 <= end; i += 4) {
      const int k[4] = {members[i], members[i + 1], members[i + 2], members[i + 3]};
      const lane4 c = {candidate[k[0]], candidate[k[1]], candidate[k[2]], candidate[k[3]]};
      const lane4 s = {sum[k[0]], sum[k[1]], sum[k[2]], sum[k[3]]};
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
      const int k = members[i];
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

GENECLUST_CLONES("avx2", "default")
void count_within_each(const double* sum, const double* candidate, int count,
                       std::span<const ClassInterval> plus_within,
                       std::span<const ClassInterval> minus_within, int counts[2]) {
  const std::span<const ClassInterval> within[2] = {plus_within, minus_within};
  mask4 held[2] = {};
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const lane4 c = *reinterpret_cast<const unaligned_lane4*>(candidate + i);
    const lane4 s = *reinterpret_cast<const unaligned_lane4*>(sum + i);
    const lane4 trial[2] = {c + s, s - c};
    for (int t = 0; t < 2; ++t)
      for (const ClassInterval& interval : within[t]) {
        const lane4 lower = lane4{} + interval.lower;
        const lane4 upper = lane4{} + interval.upper;
        held[t] += (lower <= trial[t]) & (trial[t] <= upper);
      }
  }
  for (int t = 0; t < 2; ++t) {
    std::int64_t total = -((held[t][0] + held[t][1]) + (held[t][2] + held[t][3]));
    for (int k = i; k < count; ++k) {
      const double v = t == 0 ? candidate[k] + sum[k] : sum[k] - candidate[k];
      for (const ClassInterval& interval : within[t])
        total += (interval.lower <= v) & (v <= interval.upper);
    }
    counts[t] = static_cast<int>(total);
  }
}

}  // namespace geneclust
