// Trial sums of three or more classes: the class bounds of the plus and the minus sums in one
// pass over the samples class by class, and how many of each lie in a few intervals in another.
// Every lane computes what the scalar code computes, and min and max do not depend on the order
// in which values are met as long as none is NaN (a zero's sign aside, which no comparison
// sees).
#pragma once

#include <array>
#include <span>
#include <vector>

#include "geneclust/rough_set.hpp"

namespace geneclust {

// bounds[t][j]: the least and greatest of trial t's sums over class j's samples, trial 0 the
// plus sums (candidate + sum), trial 1 the minus sums (sum - candidate). The result is NaN
// when a sum may be NaN (it adds every plus and minus sum, so both infinities in it also make
// it NaN), and then the bounds mean nothing. With the samples grouped by class the values are
// read in runs, and `upcoming` (may be null) names the N values of the next candidate, which
// are fetched into the cache meanwhile.
double sweep_classes(const double* sum, const double* candidate, const SampleClasses& classes,
                     std::span<ClassInterval> plus_bounds, std::span<ClassInterval> minus_bounds,
                     const double* upcoming = nullptr);

// counts[0]: how many plus sums lie in one of `plus_within`; counts[1]: minus sums in one of
// `minus_within`. The intervals of each are disjoint.
void count_within_each(const double* sum, const double* candidate, int count,
                       std::span<const ClassInterval> plus_within,
                       std::span<const ClassInterval> minus_within, int counts[2]);

// The same counts for samples grouped by class (classes.grouped), from the class bounds that
// sweep_classes found for them: a class whose bounds miss every interval holds none, one whose
// bounds lie inside an interval holds all its samples there, and only the other classes'
// samples are looked at.
void count_within_each_grouped(const double* sum, const double* candidate,
                               const SampleClasses& classes,
                               std::span<const ClassInterval> plus_bounds,
                               std::span<const ClassInterval> minus_bounds,
                               std::span<const ClassInterval> plus_within,
                               std::span<const ClassInterval> minus_within, int counts[2]);

// Scratch of count_held_by_two for a class count: a sorting network and room for the sorted
// bounds, the stretches they give and the classes those cross.
struct HeldByTwoScratch {
  explicit HeldByTwoScratch(int classes);
  std::vector<std::array<int, 2>> network;
  std::vector<double> ends;
  std::vector<ClassInterval> stretches;
  std::vector<std::array<int, 2>> crossing;  // a class a stretch crosses, and the first one
};

// counts[t]: how many of trial t's sums (0 the plus sums, 1 the minus sums) lie in two or more
// of its class bounds (sweep_classes's, closed intervals of sums), the samples grouped by class.
// A count may stop once it reaches `enough`, and is then at least `enough`; the minus sums are
// counted only when the plus sums' count reaches it (counts[1] is 0 otherwise). A trial mean's
// class intervals, widened back to sums, hold each class's bounds, so a count is at most the
// number of the mean's samples in two or more intervals: found without dividing, it can rule a
// trial out.
void count_held_by_two(const double* sum, const double* candidate, const SampleClasses& classes,
                       std::span<const ClassInterval> plus_bounds,
                       std::span<const ClassInterval> minus_bounds, int enough,
                       HeldByTwoScratch& scratch, int counts[2]);

}  // namespace geneclust
