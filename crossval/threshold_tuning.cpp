/*
 * Scores every candidate threshold by inner cross-validation and keeps the winner for each kind of
 * feature. A sample goes by two numbers here: its place in the inner table, which indexes labels
 * and classes, and its row in the full table, which the basis is built from. With rows {2, 5, 9},
 * place 1 stands for row 5. The trials gather their counts across the inner folds, so a threshold
 * can be chosen only after the last one.
 */
#include "crossval/threshold_tuning.hpp"

#include <string>
#include <vector>

#include "crossval/folds.hpp"

namespace crossval {

FoldTuning tune_threshold(const CvSetup& setup, const FoldBasis& outer, const Labelling& labelling,
                          int fold, std::uint64_t seed, FoldScratch& scratch) {
  const common::SampleTable<double>& table = *setup.table;
  const std::vector<int>& rows = outer.training;  // the inner table's samples, by table row
  std::vector<int> labels;
  labels.reserve(rows.size());
  for (int s : rows) labels.push_back(labelling.labels[static_cast<std::size_t>(s)]);
  const common::ClassSymbols<int> classes =
      common::collect_class_symbols(std::span<const int>(labels));
  const std::vector<std::vector<int>> inner_folds =
      fold_members(assign_folds(classes.sample_class, setup.inner_folds, seed), setup.inner_folds);

  FoldTuning tuning;
  tuning.samples = static_cast<int>(rows.size());
  for (double threshold : setup.thresholds) tuning.trials.push_back({threshold, 0, 0});
  std::vector<int> relevant, mean, training_labels, training_classes;
  for (std::size_t j = 0; j < inner_folds.size(); ++j) {
    // Places within the inner table, and the table rows they stand for.
    const std::vector<int>& held_places = inner_folds[j];
    const std::vector<int> training_places = all_but(static_cast<int>(rows.size()), held_places);
    std::vector<int> held, training;
    training_labels.clear();
    training_classes.clear();
    for (int p : held_places) held.push_back(rows[static_cast<std::size_t>(p)]);
    for (int p : training_places) {
      training.push_back(rows[static_cast<std::size_t>(p)]);
      training_labels.push_back(labels[static_cast<std::size_t>(p)]);
      training_classes.push_back(classes.sample_class[static_cast<std::size_t>(p)]);
    }
    // The basis does not depend on the threshold, so it is prepared once per inner fold and shared
    // by all candidates. The row lists are moved away here; what follows must use the places.
    prepare_basis(
        table, std::move(held), std::move(training),
        "fold " + std::to_string(fold + 1) + ", inner fold " + std::to_string(j + 1) + ": ",
        scratch.inner);
    for (ThresholdTrial& trial : tuning.trials) {
      const geneclust::Selection selection =
          select_on(scratch.inner, training_labels, trial.threshold, setup.pool, scratch.grouped);
      feature_votes(table, scratch.inner, selection, training_classes, classes.count(), relevant,
                    mean, scratch);
      // Vote b belongs to held_places[b], because held was filled in that order. Votes and actual
      // classes are both indexes into the inner table's own classes, not the outer table's.
      for (std::size_t b = 0; b < held_places.size(); ++b) {
        const int actual = classes.sample_class[static_cast<std::size_t>(held_places[b])];
        trial.relevant += relevant[b] == actual;
        trial.mean += mean[b] == actual;
      }
    }
  }
  tuning.relevant_threshold = chosen_threshold(tuning.trials, true);
  tuning.mean_threshold = chosen_threshold(tuning.trials, false);
  return tuning;
}

}  // namespace crossval
