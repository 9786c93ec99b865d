// Stage 2 of the engine: the walk over the ranked genes that grows up to max_clusters
// clusters, each led by the most relevant free gene, writing "finercluster.txt", one
// "Cluster-%d" file per cluster and the trace.
#pragma once

#include <span>
#include <vector>

#include "common/row_matrix.hpp"
#include "common/text_writer.hpp"
#include "geneclust/ranking.hpp"
#include "geneclust/rough_set.hpp"

namespace geneclust {

inline constexpr int max_clusters = 50;

// What the walk leaves for the result files.
struct ClusterSet {
  int cluster_count = 0;
  std::vector<int> leaders;  // leaders[n - 1]: feature of cluster n's leader
  // max_clusters rows of N values: row n - 1 holds cluster n's mean gene once complete.
  common::RowMatrix<double> representative;
};

// Walks `records` (ranking order, every rank 0; `all_finite` when no gene value is infinite
// or NaN) and grows the clusters with `threshold`,
// setting rank and, for leaders, similarity. Reads gene values from `by_gene` (row
// feature - 1, N values each). Writes the files in the working directory and the trace
// ("\nRank::%d\t" per cluster, "\n%lf\t%lf\t%lf" per accepted member) on `console`. Fails
// with Fault::output_file when a file cannot be written.
ClusterSet grow_clusters(const common::RowMatrix<double>& by_gene, const SampleClasses& classes,
                         std::span<gene_record> records, bool all_finite, double threshold,
                         common::TextWriter& console);

}  // namespace geneclust
