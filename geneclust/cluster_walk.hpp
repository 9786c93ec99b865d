// The walk over the ranked genes that grows up to max_clusters clusters, each led by the most
// relevant free gene and joined by later similar genes that raise the degree of its mean gene.
#pragma once

#include <span>
#include <vector>

#include "geneclust/gene_columns.hpp"
#include "geneclust/ranking.hpp"
#include "geneclust/rough_set.hpp"
#include "geneclust/selection.hpp"

namespace geneclust {

// Scratch of best_trial, reused across candidates.
struct TrialScratch {
  std::vector<double> plus_mean;
  std::vector<double> minus_mean;
  std::vector<ClassInterval> intervals;
  explicit TrialScratch(const SampleClasses& classes);
};

// The better way for a candidate to join a cluster.
struct Trial {
  double degree;  // the better of the two trial degrees
  int sign;       // +1 when the plus trial is at least as good, else -1
};

// The trial means (sum + candidate) / members and (sum - candidate) / members over the N
// samples, `members` counting the candidate, and their degrees: -1 for a mean whose values are
// all equal, else its dependency degree. The candidate joins a cluster whose degree is below
// the returned degree. Fails with Fault::rhepm when a trial mean holds a NaN.
Trial best_trial(const double* sum, const double* candidate, int members,
                 const SampleClasses& classes, TrialScratch& scratch);

// Walks `records` (ranking order, every rank 0; `all_finite` when no gene value is infinite
// or NaN) and grows the clusters with `threshold`, setting rank and, for leaders, similarity.
// Returns the clusters in order and fills `means` with their mean genes (N values each).
std::vector<GeneCluster> grow_clusters(const GeneColumns& columns, const SampleClasses& classes,
                                       std::span<gene_record> records, bool all_finite,
                                       double threshold, std::vector<double>& means);

}  // namespace geneclust
