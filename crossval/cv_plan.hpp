// The pieces of work of a cross-validation, or of one part of it: which splits, folds and
// labellings it runs, cut into units that each reuse one fold's basis for a run of labellings.
#pragma once

#include <optional>
#include <vector>

#include "crossval/cross_validation.hpp"

namespace crossval {

// One fold of one split (or the selection on all samples) under a run of labellings.
struct Unit {
  int split = 0;  // the repeat
  int fold = -1;  // -1: the selection on all samples
  int first = 0;  // into the split's labellings
  int count = 0;
};

struct Plan {
  std::vector<int> splits;            // repeats, 0 the first split
  std::optional<int> one_fold;        // of the first split, for a fold's job
  bool whole = false;                 // the selection on all samples
  std::vector<int> first_labellings;  // of the first split and the whole: 0 the table's own
  std::vector<Unit> units;
  int selections = 0;  // labellings over all units

  // The labellings that `split` runs with.
  std::vector<int> labellings_of(int split) const {
    return split == 0 ? first_labellings : std::vector<int>{0};
  }
};

// What `only` (none: the whole run) runs of `settings`, cut into units: each fold's labellings
// into a few runs, about three units a thread, so that every thread has work while each run
// reuses its fold's basis.
Plan plan_of(const CvSettings& settings, const std::optional<CvPart>& only, int threads);

}  // namespace crossval
