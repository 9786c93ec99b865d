/*
 * Translates the settings, or one selected part of them, into splits and labellings, and cuts
 * these into units of work. plan_of first settles what is to run, then calls add_units fold by
 * fold in a fixed order. The running total in selections counts labellings, not units.
 */
#include "crossval/cv_plan.hpp"

#include <algorithm>

namespace crossval {

namespace {

void add_units(Plan& plan, int split, int fold, int labellings, int folds, int threads) {
  // The all-samples selection counts as one more fold. With 8 threads and 5 folds, 24 / 6 = 4
  // pieces; 1001 labellings then make units of 251, 251, 251 and 248. The clamp needs at least one
  // labelling.
  const int pieces = std::clamp(3 * threads / (folds + 1), 1, labellings);
  const int per_piece = (labellings + pieces - 1) / pieces;
  for (int first = 0; first < labellings; first += per_piece)
    plan.units.push_back({split, fold, first, std::min(per_piece, labellings - first)});
  plan.selections += labellings;
}

}  // namespace

Plan plan_of(const CvSettings& settings, const std::optional<CvPart>& only, int threads) {
  Plan plan;
  using Kind = CvPart::Kind;
  if (!only) {
    for (int r = 0; r < settings.repeats; ++r) plan.splits.push_back(r);
    for (int p = 0; p <= settings.permutations; ++p) plan.first_labellings.push_back(p);
    plan.whole = true;
  } else if (only->kind == Kind::fold) {
    plan.first_labellings = {0};
    // Index 0 means the all-samples selection, so fold f has index f + 1.
    if (only->index == 0) {
      plan.whole = true;
    } else {
      plan.splits = {0};
      plan.one_fold = only->index - 1;
    }
  } else if (only->kind == Kind::repeat) {
    plan.splits = {only->index};
  } else {
    plan.splits = {0};
    plan.first_labellings = {only->index};
    plan.whole = true;
  }
  // The first split's folds first, then the selection on all samples, then the other splits:
  // the order in which an error is told.
  const int folds = settings.folds;
  const auto whole_units = [&] {
    add_units(plan, 0, -1, static_cast<int>(plan.first_labellings.size()), folds, threads);
  };
  for (int r : plan.splits) {
    const int count = static_cast<int>(plan.labellings_of(r).size());
    for (int f = 0; f < folds; ++f)
      if (!plan.one_fold || *plan.one_fold == f) add_units(plan, r, f, count, folds, threads);
    if (r == 0 && plan.whole) whole_units();
  }
  // A part without splits never enters the loop above, so its selection is added here.
  if (plan.splits.empty() && plan.whole) whole_units();
  return plan;
}

}  // namespace crossval
