// One fold of the cross-validation: the selection on the training samples alone, the features
// it gives every sample, and the vote for each held-out sample on each kind of feature.
#pragma once

#include <span>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/class_symbols.hpp"
#include "common/table/sample_table.hpp"
#include "crossval/input_floats.hpp"
#include "crossval/selection_features.hpp"
#include "geneclust/selection.hpp"
#include "looeval/classprediction.hpp"

namespace crossval {

// What every fold shares, borrowed.
struct CvSetup {
  const common::SampleTable<double>* table = nullptr;  // the values as read, not normalised
  const InputFloats* floats = nullptr;                 // the same values in single precision
  const common::ClassSymbols<int>* classes = nullptr;  // the whole table's class symbols
  double threshold = 0.9;
  // Distances over every feature between all pairs of samples (row-major, N x N), or empty
  // when the table has too many samples to hold them; then each fold computes its own rows.
  std::span<const float> full_distances;
  // The pool the folds run on: a fold's selection lends its work to the threads that the
  // other folds leave idle (none: the fold's thread alone).
  common::ThreadPool* pool = nullptr;
};

struct FoldOutcome {
  std::vector<int> held;  // the fold's samples, in table order
  // The class (position among the whole table's symbols) that the vote picks for each held-out
  // sample, on every input value, on the relevant genes and on the cluster mean genes.
  std::vector<int> full;
  std::vector<int> relevant;
  std::vector<int> mean;
  // The genes (1-based) that led a cluster, joined one, and stood among the first k of the
  // relevance order in this fold's selection.
  std::vector<int> leaders;
  std::vector<int> members;
  std::vector<int> top;
};

// Scratch of one thread of work, reused across folds.
struct FoldScratch {
  std::vector<int> training;
  std::vector<int> training_labels;
  std::vector<int> training_classes;
  std::vector<geneclust::GeneMoments> moments;
  SelectionFeatures features;
  std::vector<float> relevant_training;
  std::vector<float> mean_training;
  std::vector<float> query;
  std::vector<float> distance_rows;
  std::vector<float> distances;
  std::vector<float> chunk;
  looeval::VoteScratch vote;
};

// The moments of every gene over `rows`. Fails with Fault::input_file naming the gene (and
// `where`, e.g. "fold 3: ", when not empty) when a mean or deviation is not finite.
void training_moments(const common::SampleTable<double>& table, std::span<const int> rows,
                      const std::string& where, std::vector<geneclust::GeneMoments>& moments);

// Runs fold `fold` (0-based), whose samples are `held`.
FoldOutcome run_fold(const CvSetup& setup, int fold, std::span<const int> held,
                     FoldScratch& scratch);

}  // namespace crossval
