#include "geneclust/clustering.hpp"

#include "geneclust/cluster_growth.hpp"
#include "geneclust/ranking.hpp"
#include "geneclust/result_files.hpp"
#include "geneclust/rough_set.hpp"

namespace geneclust {

void supervised_gene_clustering(const common::RowMatrix<double>& by_gene,
                                std::span<const int> labels, int samples, int genes, int classes,
                                double threshold, common::TextWriter& console) {
  labels = labels.first(static_cast<std::size_t>(samples));
  const SampleClasses sample_classes = find_class_symbols(labels, classes);
  GeneRanking ranking = rank_genes(by_gene, genes, sample_classes);
  write_relevance_file(ranking.records);
  const ClusterSet clusters = grow_clusters(by_gene, sample_classes, ranking.records,
                                            ranking.all_finite, threshold, console);
  write_result_files(by_gene, labels, classes, ranking.records, clusters, console);
}

}  // namespace geneclust
