// One fold of the cross-validation: the selection on the training samples alone, the features
// it gives every sample, and the vote for each held-out sample on each kind of feature; with
// candidate thresholds, the threshold chosen by an inner cross-validation of the training
// samples and the votes on the genes it selects.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/class_symbols.hpp"
#include "common/table/sample_table.hpp"
#include "crossval/fold_basis.hpp"
#include "crossval/input_floats.hpp"
#include "crossval/labelling.hpp"
#include "crossval/selection_features.hpp"
#include "geneclust/engine.hpp"
#include "geneclust/selection.hpp"
#include "looeval/classprediction.hpp"

namespace crossval {

// What every fold shares, borrowed.
struct CvSetup {
  const common::SampleTable<double>* table = nullptr;  // the values as read, not normalised
  const InputFloats* floats = nullptr;                 // the same values in single precision
  double threshold = 0.9;
  // Candidate thresholds, ascending, to choose among inside each fold; empty: none.
  std::span<const double> thresholds;
  int inner_folds = 5;
  // Distances over every feature between all pairs of samples (row-major, N x N), or empty
  // when the table has too many samples to hold them; then each fold's basis holds its rows.
  std::span<const float> full_distances;
  // The pool the folds run on: a fold's selection lends its work to the threads that the
  // other folds leave idle (none: the fold's thread alone).
  common::ThreadPool* pool = nullptr;
};

// One candidate threshold's correct predictions over the inner folds.
struct ThresholdTrial {
  double threshold = 0.0;
  int relevant = 0;  // on the relevant genes
  int mean = 0;      // on the cluster mean genes
};

// The inner cross-validation of one outer fold's training samples.
struct FoldTuning {
  int samples = 0;                     // the training samples, each scored once
  std::vector<ThresholdTrial> trials;  // by ascending threshold
  double relevant_threshold = 0.0;     // chosen for the relevant genes
  double mean_threshold = 0.0;         // chosen for the cluster mean genes
};

// The threshold with the most correct predictions of one kind; of equals, the larger.
double chosen_threshold(std::span<const ThresholdTrial> trials, bool relevant);

struct FoldOutcome {
  std::vector<int> held;  // the fold's samples, in table order
  // The class (position among the labelling's symbols) that the vote picks for each held-out
  // sample, on every input value, on the relevant genes and on the cluster mean genes; with
  // candidate thresholds also on the genes selected with the chosen ones.
  std::vector<int> full;
  std::vector<int> relevant;
  std::vector<int> mean;
  std::vector<int> relevant_tuned;
  std::vector<int> mean_tuned;
  // The genes (1-based) that led a cluster, joined one, and stood among the first k of the
  // relevance order in this fold's selection.
  std::vector<int> leaders;
  std::vector<int> members;
  std::vector<int> top;
  FoldTuning tuning;  // with candidate thresholds
};

// Scratch of one thread of work, reused across folds.
struct FoldScratch {
  std::vector<int> training_labels;
  std::vector<int> training_classes;
  SelectionFeatures features;
  std::vector<float> relevant_training;
  std::vector<float> mean_training;
  std::vector<float> query;
  std::vector<float> distances;
  std::vector<float> chunk;
  looeval::VoteScratch vote;
  // The fold's own, its storage kept from one fold to the next: a table's worth of normalised
  // values, which afresh would be zeroed and faulted in for every fold.
  FoldBasis basis;
  FoldBasis inner;  // an inner fold's, when thresholds are chosen
  // The selection's normalised genes with the training samples grouped by class, when that
  // pays.
  std::vector<double> grouped;
};

// The selection on the training samples of `basis` as a table of their own, whose labels are
// `training_labels`. Every value is finite, so the selection is the same in any order of the
// samples (its mean genes aside, which are put back in order): when the labels lie in many
// short runs, or there are three or more classes, it runs on a copy of the genes in
// `grouped` with the samples grouped by class, whose trials the walk sweeps a class at a time.
geneclust::Selection select_on(const FoldBasis& basis, std::span<const int> training_labels,
                               double threshold, common::ThreadPool* pool,
                               std::vector<double>& grouped);

// The classes that the votes on the relevant and on the mean genes of `selection` (made on the
// training samples of `basis`) pick for its held-out samples: training sample t votes for
// training_classes[t], one of `class_count` classes.
void feature_votes(const common::SampleTable<double>& table, const FoldBasis& basis,
                   const geneclust::Selection& selection, std::span<const int> training_classes,
                   int class_count, std::vector<int>& relevant, std::vector<int>& mean,
                   FoldScratch& scratch);

// Runs fold `fold` (0-based) of a split dealt with `seed` on its basis under `labelling`; the
// inner folds, when thresholds are chosen, are dealt with the same seed.
FoldOutcome run_fold(const CvSetup& setup, const FoldBasis& basis, const Labelling& labelling,
                     int fold, std::uint64_t seed, FoldScratch& scratch);

}  // namespace crossval
