// The walk's test of one candidate: the degrees of the cluster's two trial means with it.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "geneclust/multi_class_sweep.hpp"
#include "geneclust/rough_set.hpp"
#include "geneclust/two_class_sweep.hpp"

namespace geneclust {

// The ends of a trial's class intervals of sums, each kind in order.
struct TrialEnds {
  std::vector<double> lower;
  std::vector<double> upper;
};

// A degree a trial must exceed, and the fewest ambiguous samples that keep it from doing so.
struct RejectionBar {
  double degree = std::numeric_limits<double>::quiet_NaN();
  int ambiguous = 0;
};

// Scratch of best_trial, reused across candidates (one per thread).
struct TrialScratch {
  std::vector<double> plus;
  std::vector<double> minus;
  std::vector<ClassInterval> intervals;
  // With two classes: all bits set at the samples of the second class, none at the first;
  // and the samples in stretches, long runs of one class apart.
  std::vector<std::uint64_t> second_class;
  std::vector<SampleStretch> stretches;
  // With three or more classes: the class bounds of the two trials' sums, the ends of the
  // divided intervals in value order, and the stretches of sums held by two or more.
  std::vector<ClassInterval> bounds[2];
  TrialEnds ends;
  std::vector<ClassInterval> ambiguous[2];
  RejectionBar to_beat;
  HeldByTwoScratch held_by_two;
  explicit TrialScratch(const SampleClasses& classes);
};

// The better way for a candidate to join a cluster.
struct Trial {
  double degree;  // the better of the two trial degrees
  int sign;       // +1 when the plus trial is at least as good, else -1
};

// The trial means (sum + candidate) / members and (sum - candidate) / members over the N
// samples, `members` (>= 2) counting the candidate, and their degrees: -1 for a mean whose
// values are all equal, else its dependency degree. The candidate joins a cluster whose degree
// is below the returned degree. Fails with Fault::rhepm when a trial mean holds a NaN (the plus
// mean is judged first). `upcoming`, when not null, holds the N values of the next candidate,
// which are fetched into the cache meanwhile. When neither degree can exceed `to_beat` the
// trial may end early and return a degree between the better one and `to_beat`, sign +1: a
// caller that asks only whether the candidate joins a cluster of that degree passes it.
Trial best_trial(const double* sum, const double* candidate, int members,
                 const SampleClasses& classes, TrialScratch& scratch,
                 const double* upcoming = nullptr,
                 double to_beat = -std::numeric_limits<double>::infinity());

}  // namespace geneclust
