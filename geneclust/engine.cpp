#include "geneclust/engine.hpp"

#include "geneclust/cluster_walk.hpp"
#include "geneclust/ranking.hpp"
#include "geneclust/rough_set.hpp"

namespace geneclust {

Selection select_genes(const GeneColumns& columns, std::span<const int> labels, int classes,
                       double threshold, common::ThreadPool* pool) {
  const SampleClasses sample_classes = find_class_symbols(labels, classes);
  GeneRanking ranking = rank_genes(columns, sample_classes, pool);
  Selection selection;
  selection.samples = columns.samples();
  selection.ranking.reserve(ranking.records.size());
  for (const gene_record& record : ranking.records)
    selection.ranking.push_back({record.feature, record.relevance});
  selection.clusters = grow_clusters(columns, sample_classes, ranking.records, ranking.all_finite,
                                     threshold, selection.means, pool);
  return selection;
}

}  // namespace geneclust
