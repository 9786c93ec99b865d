// The threshold chosen inside one outer fold: an inner cross-validation of the fold's training
// samples alone tries every candidate, so the held-out samples never help to choose it.
#pragma once

#include <cstdint>

#include "crossval/fold_basis.hpp"
#include "crossval/fold_run.hpp"
#include "crossval/labelling.hpp"

namespace crossval {

// The training samples of `outer` are taken as a table of their own (their labels under
// `labelling`, their own class symbols) and dealt into setup.inner_folds stratified folds with
// `seed`, exactly as a run on that table would deal them; each candidate threshold's selection
// on each inner fold's training samples votes for the inner fold's samples, and the candidate
// with the most correct votes is chosen, of equals the larger, for each kind of feature.
// `fold` (0-based) names the outer fold in messages.
FoldTuning tune_threshold(const CvSetup& setup, const FoldBasis& outer, const Labelling& labelling,
                          int fold, std::uint64_t seed, FoldScratch& scratch);

}  // namespace crossval
