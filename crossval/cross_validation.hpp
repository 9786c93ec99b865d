// The whole cross-validation of the selection method on one table: every fold's selection and
// votes, and the selection on all samples that the optimistic figures come from.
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
};

// Correct predictions of the five ways of scoring, in the order the accuracy file lists them.
struct Scores {
  int full = 0;                  // every input value, votes inside the folds
  int relevant_inside = 0;       // the fold's relevant genes
  int mean_inside = 0;           // the fold's cluster mean genes
  int relevant_all_samples = 0;  // leave-one-out on the whole table's result tables
  int mean_all_samples = 0;
};

struct CvResult {
  std::vector<int> fold_of_sample;  // 0-based
  std::vector<FoldOutcome> folds;   // by fold
  Scores scores;
  // The selection on every sample, with the moments it was normalised with: what geneclust
  // itself would find and write.
  geneclust::Selection whole;
  std::vector<geneclust::GeneMoments> whole_moments;
};

// Sets the three inside-fold scores of `result` from its folds' predictions.
void score_folds(CvResult& result, const common::ClassSymbols<int>& classes);

// Runs the folds and the whole-table selection on `pool` (the result is the same for every
// thread count). `classes` are the table's class symbols, checked against its declared count.
// `on_done(done, total)`, when given, is called after each of the folds + 1 selections, from
// whichever thread ran it, one call at a time. With `only`, just fold *only (from 1), or with
// 0 the selection on all samples, is run; the other folds of the result stay empty.
CvResult cross_validate(const common::SampleTable<double>& table, const InputFloats& floats,
                        const common::ClassSymbols<int>& classes, const CvSettings& settings,
                        common::ThreadPool& pool, const std::function<void(int, int)>& on_done,
                        std::optional<int> only = std::nullopt);

}  // namespace crossval
