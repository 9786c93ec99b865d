// The ranking and the cluster walk in their plain form, step by step as the method states
// them: integer EPMs, ordering by repeated selection, every trial mean divided, no early exit.
// The reference the engine's walk is held to.
#pragma once

#include <span>
#include <vector>

namespace plain {

struct Trial {
  double degree;
  int sign;
};

// The plus and minus trial means (candidate + sum) / members and (sum - candidate) / members,
// each -1 when its values are all equal (least and greatest from sample 0) and otherwise its
// dependency degree; the better one, the plus sign on a tie. Fails with Fault::rhepm as
// dependency_degree does.
Trial best_trial(const double* sum, const double* candidate, int members,
                 std::span<const int> labels, int C, int N);

struct Member {
  int feature;
  int sign;
  double degree;
};

struct Cluster {
  int leader;
  std::vector<Member> members;
};

struct Selection {
  std::vector<int> ranking;       // features by decreasing relevance, ties by column
  std::vector<double> relevance;  // in ranking order
  std::vector<Cluster> clusters;
  std::vector<double> means;  // N values per cluster
};

// Ranks the genes (genes[g] holds gene g + 1's N values) and walks them with `threshold`.
// Fails with Fault::program or Fault::rhepm as the rough-set routines do.
Selection select_genes(const std::vector<std::vector<double>>& genes, std::span<const int> labels,
                       int C, double threshold);

}  // namespace plain
