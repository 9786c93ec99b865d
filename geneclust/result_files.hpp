// Stage 3 of the engine: the cluster summary and the three result files.
#pragma once

#include <span>

#include "common/row_matrix.hpp"
#include "common/text_writer.hpp"
#include "geneclust/cluster_growth.hpp"
#include "geneclust/ranking.hpp"

namespace geneclust {

// Prints the summary on `console` ("\nNumber of Clusters:%3d", 22 dashes, one line per
// leader in ranking order), then writes "actualgenes.txt" (the cluster_count most relevant
// genes), "meangenes.txt" (the clusters' mean genes) and "originalgene.txt" (each sample's
// number and its value of cluster 1's leader, or the number alone without a cluster), in that
// order. Values come from `by_gene` (row feature - 1); `labels` and `classes` (the declared C)
// go into the two tables as they are. Fails with Fault::output_file.
void write_result_files(const common::RowMatrix<double>& by_gene, std::span<const int> labels,
                        int classes, std::span<const gene_record> records,
                        const ClusterSet& clusters, common::TextWriter& console);

}  // namespace geneclust
