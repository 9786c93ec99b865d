/*
 * Runs one fold of a cross-validation: genes are selected on the training samples alone, and each
 * held-out sample is then given a class by the votes of the training samples. run_fold drives
 * this, voting once on distances over every value, then calling select_on and feature_votes, and
 * turning to those two again for the thresholds that tune_threshold picks when candidates are
 * given. The buffers in FoldScratch are overwritten from call to call, so results are kept in the
 * FoldOutcome instead.
 */
#include "crossval/fold_run.hpp"

#include <algorithm>

#include "crossval/threshold_tuning.hpp"
#include "geneclust/class_order.hpp"
#include "geneclust/rough_set.hpp"

namespace crossval {

namespace {

// Whether the selection gains from running on its samples grouped by class: with three or
// more classes whenever they are not grouped already (the walk then reads each class's
// samples as one run); with two when the classes change often along the samples (the walk
// sweeps long runs of one class without telling the classes apart sample by sample).
bool selection_gains_from_grouping(const geneclust::SampleClasses& classes) {
  if (classes.class_count > 2) return !classes.grouped;
  if (classes.class_count < 2) return false;
  constexpr int changes_worth_grouping = 8;
  // Counts the places where neighbouring samples differ in class. Two classes already in two runs
  // give 1 change and stay as they are; ten samples that alternate give 9, which reaches the limit
  // of 8.
  int changes = 0;
  for (std::size_t k = 1; k < classes.sample_class.size(); ++k)
    changes += classes.sample_class[k] != classes.sample_class[k - 1];
  return changes >= changes_worth_grouping;
}

// The features of the training samples, feature by feature (out[i * |T| + t]).
void gather_training(const std::vector<float>& features, int count, int samples,
                     std::span<const int> training, std::vector<float>& out) {
  const std::size_t t_count = training.size();
  out.resize(static_cast<std::size_t>(count) * t_count);
  for (int i = 0; i < count; ++i) {
    const float* row =
        features.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(samples);
    // With training samples {0, 2, 5}, feature 1 fills out[3..5] from columns 0, 2 and 5 of its
    // row in the full table.
    float* to = out.data() + static_cast<std::size_t>(i) * t_count;
    for (std::size_t t = 0; t < t_count; ++t) to[t] = row[training[t]];
  }
}

void gather_query(const std::vector<float>& features, int count, int samples, int sample,
                  std::vector<float>& query) {
  // One sample's values lie `samples` apart in `features`; they are packed here in the feature
  // order that gather_training uses, so query[i] and training row i are the same feature.
  query.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    query[static_cast<std::size_t>(i)] =
        features[static_cast<std::size_t>(i) * static_cast<std::size_t>(samples) +
                 static_cast<std::size_t>(sample)];
}

}  // namespace

double chosen_threshold(std::span<const ThresholdTrial> trials, bool relevant) {
  double best = 0.0;
  // Starting below zero lets the first trial win even with no correct prediction; 0.0 comes back
  // only for an empty list or a threshold of 0.0 itself.
  int most = -1;
  for (const ThresholdTrial& trial : trials) {
    const int correct = relevant ? trial.relevant : trial.mean;
    // The tie rule does not lean on the order of the trials: with 12 correct at 0.7 and 15 at both
    // 0.8 and 0.9, the result is 0.9.
    if (correct > most || (correct == most && trial.threshold > best)) {
      most = correct;
      best = trial.threshold;
    }
  }
  return best;
}

geneclust::Selection select_on(const FoldBasis& basis, std::span<const int> training_labels,
                               double threshold, common::ThreadPool* pool,
                               std::vector<double>& grouped) {
  // Counted from the training labels alone, so a class whose samples are all held out is not
  // counted; the votes use the labelling's own count instead.
  const int classes = common::collect_class_symbols(training_labels).count();
  const geneclust::SampleClasses sample_classes =
      geneclust::find_class_symbols(training_labels, classes);
  if (!selection_gains_from_grouping(sample_classes))
    return geneclust::select_genes(basis.columns(), training_labels, classes, threshold, pool);
  const int genes = static_cast<int>(basis.moments.size());
  const std::size_t t = basis.training.size();
  // The second size counts training and held-out samples together, a sum that stays the same
  // across a split's folds: 10 samples in 3 folds train on 6 or 7, but both add up to 10.
  grow_for(grouped, static_cast<std::size_t>(genes) * t,
           static_cast<std::size_t>(genes) * (t + basis.held.size()));
  const std::span<const int> members = sample_classes.class_members;
  // Per gene: a gathered copy of its values.
  const int width = pool ? pool->threads_for(2.0 * static_cast<double>(genes) * t) : 1;
  constexpr int genes_per_task = 256;
  const auto copy_genes = [&](int task, int) {
    // The last task is cut short at the gene count: 600 genes make 3 tasks, the last for genes 512
    // to 599. Tasks write separate stretches of `grouped`, so they need no lock.
    const int end = std::min(genes, (task + 1) * genes_per_task);
    for (int g = task * genes_per_task; g < end; ++g) {
      const double* from = basis.normalised.data() + static_cast<std::size_t>(g) * t;
      double* to = grouped.data() + static_cast<std::size_t>(g) * t;
      // `members` holds positions among the training samples, not table rows: for labels 5 7 5 7
      // grouped as {0, 2, 1, 3}, to[1] takes from[2].
      for (std::size_t i = 0; i < t; ++i) to[i] = from[members[i]];
    }
  };
  const int tasks = (genes + genes_per_task - 1) / genes_per_task;
  if (pool)
    pool->run(tasks, copy_genes, width);
  else
    for (int task = 0; task < tasks; ++task) copy_genes(task, 0);
  // The labels must follow the same reordering as the gene values, or each column would be read
  // under another sample's label.
  const std::vector<int> labels = geneclust::grouped_labels(training_labels, sample_classes);
  geneclust::Selection selection =
      geneclust::select_genes(geneclust::GeneColumns(grouped.data(), genes, static_cast<int>(t)),
                              labels, classes, threshold, pool);
  geneclust::ungroup_means(selection, sample_classes);
  return selection;
}

void feature_votes(const common::SampleTable<double>& table, const FoldBasis& basis,
                   const geneclust::Selection& selection, std::span<const int> training_classes,
                   int class_count, std::vector<int>& relevant, std::vector<int>& mean,
                   FoldScratch& scratch) {
  const int samples = table.samples;
  SelectionFeatures& features = scratch.features;
  selection_features(table.by_gene, samples, basis.moments, selection, features);
  const int k = features.count;
  const auto t_count = static_cast<int>(basis.training.size());
  gather_training(features.relevant, k, samples, basis.training, scratch.relevant_training);
  gather_training(features.mean, k, samples, basis.training, scratch.mean_training);
  // Emptied first, so a vector passed in again is replaced rather than extended. `relevant` and
  // `mean` must be two different vectors, as the loop appends to both in turn; entry b of each
  // belongs to basis.held[b].
  relevant.clear();
  mean.clear();
  for (int h : basis.held) {
    gather_query(features.relevant, k, samples, h, scratch.query);
    relevant.push_back(looeval::classify_query(scratch.relevant_training.data(), t_count, k,
                                               scratch.query.data(), training_classes, class_count,
                                               scratch.vote));
    gather_query(features.mean, k, samples, h, scratch.query);
    mean.push_back(looeval::classify_query(scratch.mean_training.data(), t_count, k,
                                           scratch.query.data(), training_classes, class_count,
                                           scratch.vote));
  }
}

FoldOutcome run_fold(const CvSetup& setup, const FoldBasis& basis, const Labelling& labelling,
                     int fold, std::uint64_t seed, FoldScratch& scratch) {
  const common::SampleTable<double>& table = *setup.table;
  const auto n = static_cast<std::size_t>(table.samples);
  // Taken from the whole labelling, so a class number means the same in every fold, even one whose
  // training samples lack that class.
  const int class_count = labelling.classes.count();
  scratch.training_labels.clear();
  scratch.training_classes.clear();
  for (int s : basis.training) {
    scratch.training_labels.push_back(labelling.labels[static_cast<std::size_t>(s)]);
    scratch.training_classes.push_back(labelling.classes.sample_class[static_cast<std::size_t>(s)]);
  }
  // Copied: the inner folds reuse the scratch.
  const std::vector<int> training_labels = scratch.training_labels;
  const std::vector<int> training_classes = scratch.training_classes;

  FoldOutcome outcome;
  outcome.held = basis.held;
  // The votes on every value, from rows of full distances: the shared matrix's or the basis's.
  const bool shared = !setup.full_distances.empty();
  // The two sources number their rows differently, by table sample in the shared matrix and by
  // place in `held` in the basis: with held = {4, 9}, b = 1 starts at 9 * n or at 1 * n. Columns
  // are table samples in both.
  for (std::size_t b = 0; b < basis.held.size(); ++b) {
    const float* row =
        shared ? setup.full_distances.data() + static_cast<std::size_t>(basis.held[b]) * n
               : basis.distance_rows.data() + b * n;
    scratch.distances.resize(basis.training.size());
    for (std::size_t t = 0; t < basis.training.size(); ++t)
      scratch.distances[t] = row[basis.training[t]];
    outcome.full.push_back(
        looeval::predicted_class(scratch.distances, training_classes, class_count, scratch.vote));
  }

  const geneclust::Selection selection =
      select_on(basis, training_labels, setup.threshold, setup.pool, scratch.grouped);
  feature_votes(table, basis, selection, training_classes, class_count, outcome.relevant,
                outcome.mean, scratch);
  for (const geneclust::GeneCluster& cluster : selection.clusters) {
    outcome.leaders.push_back(cluster.leader);
    for (const geneclust::ClusterMember& member : cluster.members)
      outcome.members.push_back(member.feature);
  }
  // Takes as many genes from the head of the ranking as there are clusters, so the ranking must be
  // at least that long.
  for (int i = 0; i < selection.cluster_count(); ++i)
    outcome.top.push_back(selection.ranking[static_cast<std::size_t>(i)].feature);

  if (setup.thresholds.empty()) return outcome;
  outcome.tuning = tune_threshold(setup, basis, labelling, fold, seed, scratch);
  // The votes on the genes selected with each chosen threshold; a threshold chosen twice, or
  // the run's own, is selected with once.
  std::vector<int> unused;
  const auto tuned_votes = [&](double threshold, bool relevant) {
    std::vector<int>& out = relevant ? outcome.relevant_tuned : outcome.mean_tuned;
    // An exact comparison is enough: a threshold that differs only by rounding is selected with
    // afresh, which costs time but no correctness. The copy relies on the run's own votes having
    // been taken above.
    if (threshold == setup.threshold) {
      out = relevant ? outcome.relevant : outcome.mean;
      return;
    }
    const geneclust::Selection tuned =
        select_on(basis, training_labels, threshold, setup.pool, scratch.grouped);
    if (relevant)
      feature_votes(table, basis, tuned, training_classes, class_count, out, unused, scratch);
    else
      feature_votes(table, basis, tuned, training_classes, class_count, unused, out, scratch);
  };
  const FoldTuning& tuning = outcome.tuning;
  // With the run at 0.9, chosen thresholds 0.8 and 0.8 share one selection here; 0.8 and 0.9 need
  // one selection and one copy below, 0.7 and 0.8 two selections, and 0.9 twice only copies.
  if (tuning.relevant_threshold == tuning.mean_threshold &&
      tuning.relevant_threshold != setup.threshold) {
    const geneclust::Selection tuned =
        select_on(basis, training_labels, tuning.relevant_threshold, setup.pool, scratch.grouped);
    feature_votes(table, basis, tuned, training_classes, class_count, outcome.relevant_tuned,
                  outcome.mean_tuned, scratch);
  } else {
    tuned_votes(tuning.relevant_threshold, true);
    tuned_votes(tuning.mean_threshold, false);
  }
  return outcome;
}

}  // namespace crossval
