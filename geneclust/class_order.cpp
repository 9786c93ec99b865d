/*
 * Reorders samples by class and back again, using classes.class_members as the permutation in both
 * directions. Grouping first scans every row for a value that is not finite and moves data only
 * when the scan finds none, so a refusal leaves the rows untouched. The row moves run in chunks of
 * genes on the pool, each worker with its own scratch buffer. Labels and mean genes are handled
 * separately, and undoing a grouping needs the same class_members that made it.
 */
#include "geneclust/class_order.hpp"

#include <algorithm>
#include <atomic>

#include "geneclust/parallel_chunks.hpp"

namespace geneclust {

bool grouping_pays(const SampleClasses& classes) {
  return classes.class_count > 2 && !classes.grouped;
}

std::vector<int> grouped_labels(std::span<const int> labels, const SampleClasses& classes) {
  std::vector<int> grouped;
  grouped.reserve(classes.class_members.size());
  for (const int k : classes.class_members) grouped.push_back(labels[static_cast<std::size_t>(k)]);
  return grouped;
}

namespace {

// Infinities and NaNs turn a lane into NaN, and NaN == 0.0 is false. This relies on strict
// floating-point rules: a compiler allowed to fold x - x to 0 would make every row pass.
bool all_finite(const double* values, int count) {
  // A finite value less itself is 0; infinities and NaNs give NaN, which a sum keeps.
  double lanes[4] = {0.0, 0.0, 0.0, 0.0};
  int i = 0;
  for (; i + 4 <= count; i += 4)
    for (int lane = 0; lane < 4; ++lane) lanes[lane] += values[i + lane] - values[i + lane];
  // With count 6, the lanes take values 0 to 3 and this loop takes 4 and 5.
  for (; i < count; ++i) lanes[0] += values[i] - values[i];
  return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]) == 0.0;
}

// Rearranges the first samples of each row of [from, to) through `scratch`: grouping takes
// position i from sample members[i], ungrouping puts position i back at members[i].
void rearrange(GeneRows rows, int from, int to, std::span<const int> members, bool grouping,
               std::vector<double>& scratch) {
  const std::size_t n = members.size();
  scratch.resize(n);
  for (int g = from; g < to; ++g) {
    double* row = rows.values + static_cast<std::size_t>(g) * rows.stride;
    if (grouping) {
      for (std::size_t i = 0; i < n; ++i) scratch[i] = row[members[i]];
    } else {
      // With members {2, 0, 1}, grouping turns {a, b, c} into {c, a, b}; here c goes back to 2, a
      // to 0 and b to 1.
      for (std::size_t i = 0; i < n; ++i) scratch[static_cast<std::size_t>(members[i])] = row[i];
    }
    std::copy_n(scratch.data(), n, row);
  }
}

}  // namespace

bool group_by_class(GeneRows rows, const SampleClasses& classes, common::ThreadPool* pool) {
  const int samples = classes.samples;
  std::atomic<bool> finite{true};
  for_chunks(pool, rows.genes, 1.0 * samples, [&](int from, int to, int) {
    for (int g = from; g < to; ++g)
      if (!all_finite(rows.values + static_cast<std::size_t>(g) * rows.stride, samples)) {
        finite.store(false, std::memory_order_relaxed);
        // This leaves the current chunk only; the shared flag carries the result to the check
        // below.
        return;
      }
  });
  if (!finite.load()) return false;
  std::vector<std::vector<double>> scratch(static_cast<std::size_t>(thread_count(pool)));
  for_chunks(pool, rows.genes, 3.0 * samples, [&](int from, int to, int worker) {
    rearrange(rows, from, to, classes.class_members, true,
              scratch[static_cast<std::size_t>(worker)]);
  });
  return true;
}

void ungroup(GeneRows rows, const SampleClasses& classes, common::ThreadPool* pool) {
  std::vector<std::vector<double>> scratch(static_cast<std::size_t>(thread_count(pool)));
  for_chunks(pool, rows.genes, 3.0 * classes.samples, [&](int from, int to, int worker) {
    rearrange(rows, from, to, classes.class_members, false,
              scratch[static_cast<std::size_t>(worker)]);
  });
}

void ungroup_means(Selection& selection, const SampleClasses& classes) {
  const auto n = static_cast<std::size_t>(classes.samples);
  std::vector<double> scratch(n);
  // Each block of n values is one cluster's mean, permuted on its own.
  for (std::size_t first = 0; first + n <= selection.means.size(); first += n) {
    double* mean = selection.means.data() + first;
    for (std::size_t i = 0; i < n; ++i)
      scratch[static_cast<std::size_t>(classes.class_members[i])] = mean[i];
    std::copy_n(scratch.data(), n, mean);
  }
}

}  // namespace geneclust
