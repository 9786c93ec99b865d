// The whole cross-validation of the selection method on one table: every fold's selection and
// votes, the selection on all samples that the optimistic figures come from, and, when asked,
// further splits (repeats), label permutations and thresholds chosen inside the folds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/class_symbols.hpp"
#include "common/table/sample_table.hpp"
#include "crossval/fold_run.hpp"
#include "crossval/input_floats.hpp"
#include "geneclust/normalize.hpp"
#include "geneclust/selection.hpp"

namespace crossval {

struct CvSettings {
  double threshold = 0.9;
  int folds = 10;
  std::uint64_t seed = 1;
  int repeats = 1;       // splits, dealt with the seeds seed, seed + 1, ...
  int permutations = 0;  // label permutations of the first split (labelling.hpp)
  // Candidate thresholds, ascending, chosen among inside each fold; empty: none.
  std::vector<double> thresholds;
  int inner_folds = 5;  // the inner folds that choose among them
};

// Correct predictions of the ways of scoring, in the order the accuracy file lists them.
struct Scores {
  int full = 0;                  // every input value, votes inside the folds
  int relevant_inside = 0;       // the fold's relevant genes
  int mean_inside = 0;           // the fold's cluster mean genes
  int relevant_all_samples = 0;  // leave-one-out on the whole table's result tables
  int mean_all_samples = 0;
  int relevant_tuned = 0;  // the relevant genes at the threshold chosen inside each fold
  int mean_tuned = 0;
};

// What a further split or labelling adds to the run: its correct counts and, for a split with
// candidate thresholds, each fold's choice.
struct RoundResult {
  Scores scores;
  std::vector<FoldTuning> tunings;  // by fold
};

struct CvResult {
  std::vector<int> fold_of_sample;  // 0-based
  std::vector<FoldOutcome> folds;   // by fold
  Scores scores;
  // The selection on every sample, with the moments it was normalised with: what geneclust
  // itself would find and write.
  geneclust::Selection whole;
  std::vector<geneclust::GeneMoments> whole_moments;
  // The class that each sample's leave-one-out vote picks on the relevant and on the mean genes
  // chosen on all samples.
  std::vector<int> whole_relevant;
  std::vector<int> whole_mean;
  std::vector<RoundResult> repeats;       // the split of seed + r at r - 1
  std::vector<RoundResult> permutations;  // permutation p of the first split at p - 1
};

// Sets the inside-fold scores of `result` from its folds' predictions.
void score_folds(CvResult& result, const common::ClassSymbols<int>& classes);

// A part of a run, computed as a job of its own.
struct CvPart {
  enum class Kind {
    fold,         // index 1 to folds: that fold of the first split; 0: the selection on all
    repeat,       // index 1 to repeats - 1: every fold of that split
    permutation,  // index 1 to permutations: the whole run on that labelling
  };
  Kind kind = Kind::fold;
  int index = 0;
};

// Runs the folds and the whole-table selection on `pool` (the result is the same for every
// thread count). `classes` are the table's class symbols, checked against its declared count.
// `on_done(done, total)`, when given, is called after each piece of work, from whichever
// thread ran it, one call at a time. With `only`, just that part is run; the rest of the result
// stays empty.
CvResult cross_validate(const common::SampleTable<double>& table, const InputFloats& floats,
                        const common::ClassSymbols<int>& classes, const CvSettings& settings,
                        common::ThreadPool& pool, const std::function<void(int, int)>& on_done,
                        std::optional<CvPart> only = std::nullopt);

}  // namespace crossval
