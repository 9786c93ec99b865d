#include "api/selection_result.hpp"

namespace api {

Selection selection_result(geneclust::Selection&& found,
                           const std::vector<geneclust::GeneMoments>& moments, double threshold) {
  Selection out;
  out.samples = found.samples;
  out.genes = static_cast<int>(found.ranking.size());
  out.threshold = threshold;
  out.relevance.resize(found.ranking.size());
  out.ranking.reserve(found.ranking.size());
  for (const geneclust::RankedGene& gene : found.ranking) {
    out.relevance[static_cast<std::size_t>(gene.feature - 1)] = gene.relevance;
    out.ranking.push_back(gene.feature - 1);
  }
  out.clusters.reserve(found.clusters.size());
  for (const geneclust::GeneCluster& cluster : found.clusters) {
    Cluster& to = out.clusters.emplace_back();
    to.leader = cluster.leader - 1;
    to.relevance = cluster.leader_relevance;
    to.members.reserve(cluster.members.size());
    for (const geneclust::ClusterMember& member : cluster.members)
      to.members.push_back({member.feature - 1, member.sign, member.degree});
  }
  out.means = std::move(found.means);
  out.moments.reserve(moments.size());
  for (const geneclust::GeneMoments& m : moments) out.moments.push_back({m.mean, m.deviation});
  return out;
}

}  // namespace api
