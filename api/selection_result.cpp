/*
 * Turns the engine's result, which numbers genes from 1, into the interface's result, which
 * numbers them from 0, and collects the warnings that go with it. The warnings read the converted
 * ranking and relevance, so the conversion has to come first.
 */
#include "api/selection_result.hpp"

#include "common/run/class_warnings.hpp"

namespace api {

Selection selection_result(geneclust::Selection&& found,
                           const std::vector<geneclust::GeneMoments>& moments, double threshold) {
  Selection out;
  out.samples = found.samples;
  out.genes = static_cast<int>(found.ranking.size());
  out.threshold = threshold;
  // Sized, not just reserved, because the loop writes by gene number while it walks in ranking
  // order: feature 7 ranked first fills relevance[6] and puts 6 at ranking[0]. Each feature must
  // therefore lie in 1 .. ranking.size().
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

std::vector<std::string> table_warnings(const Classes& classes, const Selection& selection) {
  std::vector<std::string> warnings;
  const auto name = [&classes](int c) {
    return static_cast<std::size_t>(c) < classes.names.size()
               ? classes.names[static_cast<std::size_t>(c)]
               : std::to_string(c);
  };
  if (auto warning = common::class_size_warning(classes.of_sample, classes.count, name))
    warnings.push_back(std::move(*warning));
  // An empty ranking has no front to read. Relevance is in gene order, so the best gene's value is
  // found through the ranking's first entry, not at relevance[0].
  if (!selection.ranking.empty())
    if (auto warning = common::low_information_warning(
            selection.relevance[static_cast<std::size_t>(selection.ranking.front())]))
      warnings.push_back(std::move(*warning));
  return warnings;
}

}  // namespace api
