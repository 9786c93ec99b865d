// What one run of the selection method finds: the genes in order of relevance and the
// clusters grown from them. Printing and writing it are the business of its consumers.
#pragma once

#include <cstddef>
#include <vector>

namespace geneclust {

inline constexpr int max_clusters = 50;

struct RankedGene {
  int feature = 0;         // 1-based column of the gene in the table
  double relevance = 0.0;  // dependency degree of the gene's own EPM
};

struct ClusterMember {
  int feature = 0;
  int sign = 1;         // +1: added to the cluster's sum, -1: subtracted
  double degree = 0.0;  // the cluster's degree once this member joined
};

struct GeneCluster {
  int leader = 0;  // feature of the leading gene
  double leader_relevance = 0.0;
  std::vector<ClusterMember> members;  // in acceptance order; the leader is not among them

  int member_count() const { return 1 + static_cast<int>(members.size()); }
  // The cluster's degree before member i joined: the leader's relevance, then each earlier
  // member's degree.
  double degree_before(std::size_t i) const {
    return i == 0 ? leader_relevance : members[i - 1].degree;
  }
};

struct Selection {
  int samples = 0;                    // N of the run
  std::vector<RankedGene> ranking;    // by decreasing relevance, ties by increasing feature
  std::vector<GeneCluster> clusters;  // cluster n is clusters[n - 1]
  // The clusters' mean genes: cluster n's N values at means[(n - 1) * samples].
  std::vector<double> means;

  int cluster_count() const { return static_cast<int>(clusters.size()); }
  const double* mean_gene(int cluster_index) const {
    return means.data() +
           static_cast<std::size_t>(cluster_index) * static_cast<std::size_t>(samples);
  }
};

}  // namespace geneclust
