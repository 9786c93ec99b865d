#include "geneclust/cluster_walk.hpp"

#include <algorithm>

namespace geneclust {

TrialScratch::TrialScratch(const SampleClasses& classes)
    : plus_mean(static_cast<std::size_t>(classes.samples)),
      minus_mean(static_cast<std::size_t>(classes.samples)),
      intervals(static_cast<std::size_t>(classes.class_count)) {}

namespace {

// The degree of a trial mean: -1 when its values are all equal, else the dependency degree
// of its EPM.
double trial_degree(const double* trial, const SampleClasses& classes,
                    std::span<ClassInterval> intervals) {
  const ValueRange range = class_intervals(trial, classes, intervals);
  if (range.least == range.greatest) return -1.0;
  return interval_dependency_degree(trial, classes, intervals);
}

}  // namespace

Trial best_trial(const double* sum, const double* candidate, int members,
                 const SampleClasses& classes, TrialScratch& scratch) {
  const auto samples = static_cast<std::size_t>(classes.samples);
  const double count = members;
  double* plus_mean = scratch.plus_mean.data();
  double* minus_mean = scratch.minus_mean.data();
  for (std::size_t s = 0; s < samples; ++s) plus_mean[s] = (candidate[s] + sum[s]) / count;
  const double plus_degree = trial_degree(plus_mean, classes, scratch.intervals);
  for (std::size_t s = 0; s < samples; ++s) minus_mean[s] = (sum[s] - candidate[s]) / count;
  const double minus_degree = trial_degree(minus_mean, classes, scratch.intervals);
  if (plus_degree > minus_degree) return {plus_degree, 1};
  // Equal degrees join with the plus sign.
  return {minus_degree, minus_degree == plus_degree ? 1 : -1};
}

std::vector<GeneCluster> grow_clusters(const GeneColumns& columns, const SampleClasses& classes,
                                       std::span<gene_record> records, bool all_finite,
                                       double threshold, std::vector<double>& means) {
  const auto samples = static_cast<std::size_t>(classes.samples);
  const int genes = static_cast<int>(records.size());
  TrialScratch scratch(classes);
  ColumnScratch leader_scratch(samples);
  ColumnScratch candidate_scratch(samples);
  std::vector<double> sum(samples);
  std::vector<GeneCluster> clusters;
  means.clear();

  for (int p = 0; p < genes && static_cast<int>(clusters.size()) < max_clusters; ++p) {
    gene_record& leader = records[static_cast<std::size_t>(p)];
    if (leader.rank == -1 || leader.relevance == 0.0) continue;

    GeneCluster cluster;
    cluster.leader = leader.feature;
    cluster.leader_relevance = leader.relevance;
    leader.rank = static_cast<int>(clusters.size()) + 1;
    const double* leader_values = columns.column(leader.feature - 1, leader_scratch.data());
    std::copy_n(leader_values, samples, sum.begin());
    double cluster_degree = leader.relevance;

    for (int q = p + 1; q < genes; ++q) {
      // No degree exceeds 1.0, so a cluster at 1.0 rejects every later candidate; with finite
      // values no trial can stop the run either, so the rest of the walk changes nothing.
      if (cluster_degree >= 1.0 && all_finite) break;
      gene_record& candidate = records[static_cast<std::size_t>(q)];
      // A taken gene cannot join, so its similarity would change nothing.
      if (candidate.rank == -1) continue;
      const double similarity = calculate_similarity(leader.epm, candidate.epm, classes,
                                                     leader.relevance, candidate.relevance);
      if (!(similarity > threshold)) continue;

      const double* values = columns.column(candidate.feature - 1, candidate_scratch.data());
      const Trial trial =
          best_trial(sum.data(), values, cluster.member_count() + 1, classes, scratch);
      if (!(trial.degree > cluster_degree)) continue;

      candidate.rank = -1;
      if (trial.sign > 0) {
        for (std::size_t s = 0; s < samples; ++s) sum[s] = sum[s] + values[s];
      } else {
        for (std::size_t s = 0; s < samples; ++s) sum[s] = sum[s] - values[s];
      }
      cluster.members.push_back({candidate.feature, trial.sign, trial.degree});
      cluster_degree = trial.degree;
    }

    const int member_count = cluster.member_count();
    leader.similarity = member_count;
    for (std::size_t s = 0; s < samples; ++s) means.push_back(sum[s] / member_count);
    clusters.push_back(std::move(cluster));
  }
  return clusters;
}

}  // namespace geneclust
