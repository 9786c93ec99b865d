// Two-class trial sums swept four lanes at a time: the class bounds of the plus and the minus
// sums in one pass, and how many of each lie in an interval in another. Every lane computes
// what the scalar code computes, and min and max do not depend on the order in which values
// are met as long as none is NaN (a zero's sign aside, which no comparison sees).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geneclust/rough_set.hpp"

namespace geneclust {

// Samples [begin, end), all of class `class_index`, or of both classes when it is -1.
struct SampleStretch {
  int begin;
  int end;
  int class_index;
};

// The samples of a two-class run in stretches: each run of one class long enough to be swept
// without telling the classes apart on its own, the samples between such runs mixed.
std::vector<SampleStretch> sample_stretches(const SampleClasses& classes);

// The class bounds of both trial sums: [trial][class], trial 0 the plus sums (candidate +
// sum), trial 1 the minus sums (sum - candidate). `check` is NaN when a sum may be NaN (it
// adds every plus and minus sum, so both infinities in it also make it NaN), and then the
// bounds mean nothing.
struct TwoClassBounds {
  double least[2][2];
  double greatest[2][2];
  double check;
};

// Sweeps the `count` samples of `stretches`; second_class[k] has all bits set when sample k is
// of the second class, none otherwise. `upcoming` (may be null) holds the next candidate's
// `count` values, which are fetched into the cache meanwhile.
void sweep_two_classes(const double* sum, const double* candidate,
                       const std::uint64_t* second_class, std::span<const SampleStretch> stretches,
                       int count, const double* upcoming, TwoClassBounds& out);

// counts[0]: how many plus sums lie in plus_within; counts[1]: minus sums in minus_within.
void count_within_two(const double* sum, const double* candidate, int count,
                      ClassInterval plus_within, ClassInterval minus_within, int counts[2]);

}  // namespace geneclust
