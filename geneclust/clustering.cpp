/*
 * Chains one whole run: the selection comes first, then the console report, then the result files
 * and their commit. A selection that throws therefore leaves nothing printed or staged.
 */
#include "geneclust/clustering.hpp"

#include "geneclust/console_report.hpp"
#include "geneclust/engine.hpp"

namespace geneclust {

double supervised_gene_clustering(common::RowMatrix<double>& by_gene, std::span<const int> labels,
                                  int samples, int genes, int classes, double threshold,
                                  common::ResultSet& results, common::TextWriter& console,
                                  const ExtraFiles& extra_files, common::ThreadPool* pool) {
  (void)genes;  // the table's rows
  labels = labels.first(static_cast<std::size_t>(samples));
  const Selection selection = select_genes(by_gene, samples, labels, classes, threshold, pool);
  // Borrows the table's values, which select_genes has put back in sample order, so they line up
  // with `labels` again.
  const GeneColumns columns(by_gene, samples);
  print_trace(selection, console);
  print_summary(selection, console);
  write_result_files(results, selection, columns, labels, classes, extra_files, pool);
  commit_result_files(results);
  return selection.ranking.empty() ? 0.0 : selection.ranking.front().relevance;
}

}  // namespace geneclust
