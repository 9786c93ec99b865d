/*
 * Ranks the genes, grows clusters from that ranking and returns both as one Selection. Each
 * select_genes overload derives the class symbols from the labels and ends in select_from. Rows
 * that may be rearranged pass through select_grouping on the way, which can order the samples by
 * class and afterwards returns the cluster means to sample order.
 */
#include "geneclust/engine.hpp"

#include "geneclust/class_order.hpp"
#include "geneclust/cluster_walk.hpp"
#include "geneclust/parallel_chunks.hpp"
#include "geneclust/ranking.hpp"
#include "geneclust/rough_set.hpp"

namespace geneclust {

namespace {

Selection select_from(const GeneColumns& columns, const SampleClasses& classes, double threshold,
                      common::ThreadPool* pool) {
  GeneRanking ranking = rank_genes(columns, classes, pool);
  Selection selection;
  selection.samples = columns.samples();
  selection.ranking.reserve(ranking.records.size());
  for (const gene_record& record : ranking.records)
    selection.ranking.push_back({record.feature, record.relevance});
  // The walk takes the records in ranking order and updates them in place; the selection keeps
  // only the feature and relevance copied above.
  selection.clusters = grow_clusters(columns, classes, ranking.records, ranking.all_finite,
                                     threshold, selection.means, pool);
  return selection;
}

// Runs the selection on `rows` (normalised) with their samples grouped by class where that
// pays and every value is finite, and returns the rows in sample order (also when it throws).
Selection select_grouping(GeneRows rows, const SampleClasses& classes, std::span<const int> labels,
                          double threshold, common::ThreadPool* pool, bool restore_rows) {
  // This view points at the rows themselves, so once group_by_class has moved the values it reads
  // them in grouped order.
  const GeneColumns columns(rows.values, rows.genes, classes.samples, rows.stride);
  if (!grouping_pays(classes) || !group_by_class(rows, classes, pool))
    return select_from(columns, classes, threshold, pool);
  const std::vector<int> labels_grouped = grouped_labels(labels, classes);
  Selection selection;
  try {
    // The class symbols are found anew from the grouped labels, because the positions in `classes`
    // refer to sample order and would no longer match the rows.
    selection = select_from(columns, find_class_symbols(labels_grouped, classes.class_count),
                            threshold, pool);
  } catch (...) {
    if (restore_rows) ungroup(rows, classes, pool);
    throw;
  }
  if (restore_rows) ungroup(rows, classes, pool);
  // The means were built from grouped rows, so they need this step even when the rows are left
  // grouped.
  ungroup_means(selection, classes);
  return selection;
}

}  // namespace

Selection select_genes(const GeneColumns& columns, std::span<const int> labels, int classes,
                       double threshold, common::ThreadPool* pool) {
  return select_from(columns, find_class_symbols(labels, classes), threshold, pool);
}

Selection select_genes(common::RowMatrix<double>& normalised, int samples,
                       std::span<const int> labels, int classes, double threshold,
                       common::ThreadPool* pool) {
  labels = labels.first(static_cast<std::size_t>(samples));
  const SampleClasses sample_classes = find_class_symbols(labels, classes);
  return select_grouping(
      {normalised.data(), normalised.rows(), static_cast<std::size_t>(normalised.cols())},
      sample_classes, labels, threshold, pool, /*restore_rows=*/true);
}

Selection select_genes(const GeneColumns& columns, std::span<const int> labels, int classes,
                       double threshold, common::ThreadPool* pool, SelectionWorkspace& workspace) {
  const SampleClasses sample_classes = find_class_symbols(labels, classes);
  const int genes = columns.genes();
  // Asking gene 0 is enough, as one flag covers the whole table. Columns already normalised are
  // read in place and never rearranged, since the caller lent them as const.
  if (genes == 0 || columns.stored_column(0))
    return select_from(columns, sample_classes, threshold, pool);
  // Each value is normalised exactly as column() would, once.
  const auto samples = static_cast<std::size_t>(columns.samples());
  workspace.normalised.resize(static_cast<std::size_t>(genes) * samples);
  double* normalised = workspace.normalised.data();
  // Gene g fills its own stretch from g * samples, so chunks never write to the same place: with
  // 50 samples, gene 3 takes values 150 to 199.
  for_chunks(pool, genes, 2.0 * columns.samples(), [&](int from, int to, int) {
    for (int g = from; g < to; ++g)
      columns.column(g, normalised + static_cast<std::size_t>(g) * samples);
  });
  // The rows are the workspace's own and are overwritten by the next call that uses them, so
  // restoring their order would be wasted work.
  return select_grouping({normalised, genes, samples}, sample_classes, labels, threshold, pool,
                         /*restore_rows=*/false);
}

}  // namespace geneclust
