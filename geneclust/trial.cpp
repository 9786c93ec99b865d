#include "geneclust/trial.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "geneclust/multi_class_sweep.hpp"
#include "geneclust/quotient_bounds.hpp"
#include "geneclust/two_class_sweep.hpp"

namespace geneclust {

TrialScratch::TrialScratch(const SampleClasses& classes)
    : plus(static_cast<std::size_t>(classes.samples)),
      minus(static_cast<std::size_t>(classes.samples)),
      intervals(static_cast<std::size_t>(classes.class_count)),
      held_by_two(std::max(classes.class_count, 0)) {
  if (classes.class_count > 2) {
    for (int t = 0; t < 2; ++t) {
      bounds[t].resize(static_cast<std::size_t>(classes.class_count));
      ambiguous[t].reserve(static_cast<std::size_t>(classes.class_count));
    }
    for (std::vector<double>* end : {&ends.lower, &ends.upper})
      end->resize(static_cast<std::size_t>(classes.class_count));
  }
  if (classes.class_count != 2) return;
  second_class.reserve(static_cast<std::size_t>(classes.samples));
  for (const int c : classes.sample_class) second_class.push_back(c == 1 ? ~std::uint64_t{0} : 0);
  stretches = sample_stretches(classes);
}

// A trial mean is a trial sum (sum + candidate, or sum - candidate) divided by the member
// count, each value rounded once. That division never puts two values out of order
// (quotient_bounds.hpp), so a mean's degree follows from its sums: a class interval of the mean
// is the divided interval of the sums, and a mean value lies in it exactly when its sum lies in
// the sums' interval widened to every sum with the same quotients. No sample is divided.
//
// Sums with a NaN are judged by dividing them as the rules say, since which failure is reported
// then depends on the sample order.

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

// Sorts `count` ends (none NaN) in value order; there are as many as classes, so few.
void sort_ends(double* ends, std::size_t count) {
  for (std::size_t j = 1; j < count; ++j) {
    const double end = ends[j];
    std::size_t at = j;
    for (; at > 0 && ends[at - 1] > end; --at) ends[at] = ends[at - 1];
    ends[at] = end;
  }
}

// The sums of a trial whose means lie in two or more class intervals of the mean, from the
// class bounds of the sums: the divided intervals' ends in value order (a lower end before an
// upper one at the same quotient, as the intervals are closed) give the stretches held by two
// or more intervals, each an interval of quotients, which widens into the interval of every
// sum with such a quotient. Only those ends are widened, not every class's. Division keeps
// the order of the sums, so the lower ends sorted by sum and the upper ends sorted by sum are
// each in quotient order, and ends of one kind with the same quotient widen alike whichever
// comes first; merging the two lists gives that order. Returns false for a mean whose values
// are all equal.
bool ambiguous_sums(std::span<const ClassInterval> bounds, double members, TrialEnds& ends,
                    std::vector<ClassInterval>& ambiguous) {
  ambiguous.clear();
  const std::size_t classes = bounds.size();
  double least = bounds[0].lower;
  double greatest = bounds[0].upper;
  for (const ClassInterval& b : bounds) {
    least = b.lower < least ? b.lower : least;
    greatest = b.upper > greatest ? b.upper : greatest;
  }
  if (least / members == greatest / members) return false;
  double* lower = ends.lower.data();
  double* upper = ends.upper.data();
  for (std::size_t j = 0; j < classes; ++j) {
    lower[j] = bounds[j].lower;
    upper[j] = bounds[j].upper;
  }
  sort_ends(lower, classes);
  sort_ends(upper, classes);
  // The i-th lower end is at most the i-th upper end, so the lower ends run out first.
  // An end's quotient is needed only where a lower end's sum is above an upper end's: below
  // or equal, its quotient is too.
  int held = 0;
  double from = 0.0;
  for (std::size_t l = 0, u = 0; u < classes;) {
    if (l < classes && (lower[l] <= upper[u] || lower[l] / members <= upper[u] / members)) {
      if (++held == 2) from = least_with_quotient_at_least(lower[l], members);
      ++l;
    } else {
      if (held-- == 2)
        ambiguous.push_back({from, greatest_with_quotient_at_most(upper[u], members)});
      ++u;
    }
  }
  return true;
}

// Three or more classes: both trials' class bounds in one pass over the classes' samples, and
// the ambiguous sums counted in another, only where two intervals meet.
Trial multi_class_trial(const double* sum, const double* candidate, double members,
                        const SampleClasses& classes, TrialScratch& scratch, const double* upcoming,
                        RejectionBar to_beat, bool& divide) {
  const double check =
      sweep_classes(sum, candidate, classes, scratch.bounds[0], scratch.bounds[1], upcoming);
  divide = check != check;
  if (divide) return {};
  if (classes.grouped && to_beat.ambiguous <= classes.samples) {
    // Most candidates are turned down, and the sums held by two undivided class bounds, too
    // few at most by the samples that dividing merges, nearly always show it.
    int held[2];
    count_held_by_two(sum, candidate, classes, scratch.bounds[0], scratch.bounds[1],
                      to_beat.ambiguous, scratch.held_by_two, held);
    if (held[0] >= to_beat.ambiguous && held[1] >= to_beat.ambiguous)
      return {degree_from_ambiguous(std::min(held[0], held[1]), classes.samples), 1};
  }
  double degree[2];
  for (int t = 0; t < 2; ++t)
    degree[t] =
        ambiguous_sums(scratch.bounds[t], members, scratch.ends, scratch.ambiguous[t]) ? 1.0 : -1.0;
  if (!scratch.ambiguous[0].empty() || !scratch.ambiguous[1].empty()) {
    int ambiguous[2];
    if (classes.grouped) {
      count_within_each_grouped(sum, candidate, classes, scratch.bounds[0], scratch.bounds[1],
                                scratch.ambiguous[0], scratch.ambiguous[1], ambiguous);
    } else {
      count_within_each(sum, candidate, classes.samples, scratch.ambiguous[0], scratch.ambiguous[1],
                        ambiguous);
    }
    for (int t = 0; t < 2; ++t)
      if (degree[t] != -1.0) degree[t] = degree_from_ambiguous(ambiguous[t], classes.samples);
  }
  if (degree[0] > degree[1]) return {degree[0], 1};
  return {degree[1], degree[1] == degree[0] ? 1 : -1};
}

// The fewest ambiguous samples of `samples` that keep a degree at or below `degree`
// (samples + 1 when none do), exactly as degree_from_ambiguous rounds it.
int fewest_ambiguous_at_most(double degree, int samples) {
  const double estimate = std::ceil((1.0 - degree) * samples);
  int fewest = estimate < 0.0 ? 0 : estimate > samples ? samples + 1 : static_cast<int>(estimate);
  while (fewest > 0 && degree_from_ambiguous(fewest - 1, samples) <= degree) --fewest;
  while (fewest <= samples && degree_from_ambiguous(fewest, samples) > degree) ++fewest;
  return fewest;
}

}  // namespace

Trial best_trial(const double* sum, const double* candidate, int members,
                 const SampleClasses& classes, TrialScratch& scratch, const double* upcoming,
                 double to_beat) {
  const auto samples = static_cast<std::size_t>(classes.samples);
  const double count = members;
  double plus_degree;
  double minus_degree;
  if (classes.class_count == 2) {
    bool divide = false;
    const Trial trial = two_class_trial(sum, candidate, count, classes, scratch, upcoming, divide);
    if (!divide) return trial;
  } else if (classes.class_count > 2) {
    bool divide = false;
    if (!(to_beat == scratch.to_beat.degree)) {
      scratch.to_beat = {to_beat, to_beat > -infinity
                                      ? fewest_ambiguous_at_most(to_beat, classes.samples)
                                      : classes.samples + 1};
    }
    const Trial trial = multi_class_trial(sum, candidate, count, classes, scratch, upcoming,
                                          scratch.to_beat, divide);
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
