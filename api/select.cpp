// select_genes: the caller's matrix brought gene by gene into one buffer, normalised there in
// place as geneclust normalises its table, and handed to the engine.
#include <algorithm>

#include "api/geneclust_api.hpp"
#include "api/matrix_input.hpp"
#include "api/selection_result.hpp"
#include "geneclust/engine.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/normalize.hpp"

namespace api {
namespace {

// Runs the selection on `by_gene` (raw values, normalised here in place).
Selection select_on(common::RowMatrix<double>& by_gene, const Classes& classes, double threshold,
                    common::ThreadPool& pool) {
  const int genes = by_gene.rows();
  const int samples = static_cast<int>(classes.of_sample.size());
  require_finite(by_gene, samples, "the selection", pool);
  std::vector<geneclust::GeneMoments> moments(static_cast<std::size_t>(genes));
  // A task stops at its first failing gene and the pool reports the lowest task's failure, so
  // the gene named is the first failing one, as geneclust names it.
  constexpr int genes_per_task = 16;
  pool.run((genes + genes_per_task - 1) / genes_per_task, [&](int task, int) {
    const int end = std::min(genes, (task + 1) * genes_per_task);
    for (int g = task * genes_per_task; g < end; ++g)
      moments[static_cast<std::size_t>(g)] = geneclust::normalize_gene(by_gene[g], samples, g + 1);
  });
  const std::vector<int> labels = labels_of(classes);
  geneclust::Selection found = geneclust::select_genes(geneclust::GeneColumns(by_gene, samples),
                                                       labels, classes.count, threshold, &pool);
  Selection out = selection_result(std::move(found), moments, threshold);
  out.warnings = table_warnings(classes, out);
  return out;
}

}  // namespace

Selection select_genes(const Matrix& x, const Classes& classes, double threshold, int threads) {
  require_threshold(threshold);
  require_shape(x.samples, x.genes, Empty::refused);
  require_classes(classes, x.samples);
  common::ThreadPool pool(thread_count(threads));
  common::RowMatrix<double> by_gene = gene_major_copy<double>(x, pool);
  return select_on(by_gene, classes, threshold, pool);
}

Selection select_genes(std::int64_t samples, std::int64_t genes, const GeneBlockSource& source,
                       const Classes& classes, double threshold, int threads) {
  require_threshold(threshold);
  require_shape(samples, genes, Empty::refused);
  require_classes(classes, samples);
  common::RowMatrix<double> by_gene = gene_major_copy(samples, genes, source);
  common::ThreadPool pool(thread_count(threads));
  return select_on(by_gene, classes, threshold, pool);
}

}  // namespace api
