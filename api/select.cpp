// select_genes: the caller's matrix brought gene by gene into one buffer, normalised there in
// place as geneclust normalises its table, and handed to the engine.
#include <algorithm>
#include <cmath>

#include "api/geneclust_api.hpp"
#include "api/matrix_input.hpp"
#include "api/selection_result.hpp"
#include "geneclust/engine.hpp"
#include "geneclust/normalize.hpp"

namespace api {
namespace {

// The genes of `by_gene`, normalised in place, and their moments. Each group of genes is
// copied in by `fill` (when given) and normalised while it is in the cache, so the values pass
// through memory once. A value that is not finite makes its gene's moments so, and only then is
// the gene searched; the first such value in sample order is refused, as is (failing that) the
// first gene whose finite values are too large to normalise, as geneclust refuses it.
template <class Fill>
std::vector<geneclust::GeneMoments> normalise(common::RowMatrix<double>& by_gene, int samples,
                                              common::ThreadPool& pool, const Fill& fill) {
  const int genes = by_gene.rows();
  std::vector<geneclust::GeneMoments> moments(static_cast<std::size_t>(genes));
  const auto tasks = static_cast<int>((genes + genes_per_task - 1) / genes_per_task);
  std::vector<Place> not_finite(static_cast<std::size_t>(tasks));
  std::vector<int> too_large(static_cast<std::size_t>(tasks), -1);
  pool.run(tasks, [&](int task, int) {
    const auto begin = static_cast<int>(task * genes_per_task);
    const int end = std::min(genes, begin + static_cast<int>(genes_per_task));
    fill(begin, end);
    for (int g = begin; g < end; ++g) {
      double* values = by_gene[g];
      const geneclust::GeneMoments m = geneclust::gene_moments(values, samples);
      moments[static_cast<std::size_t>(g)] = m;
      if (std::isfinite(m.mean) && std::isfinite(m.deviation)) {
        geneclust::normalize_with(values, samples, m);
        continue;
      }
      const double* bad =
          std::find_if(values, values + samples, [](double v) { return !std::isfinite(v); });
      const Place at{bad - values, g};
      Place& first = not_finite[static_cast<std::size_t>(task)];
      if (bad != values + samples) {
        if (at.before(first)) first = at;
      } else if (too_large[static_cast<std::size_t>(task)] < 0) {
        too_large[static_cast<std::size_t>(task)] = g;
      }
    }
  });
  Place first;
  for (const Place& at : not_finite)
    if (at.sample >= 0 && at.before(first)) first = at;
  refuse_non_finite(first, "the selection");
  for (int g : too_large)
    if (g >= 0)
      geneclust::require_finite_moments(by_gene[g], samples, moments[static_cast<std::size_t>(g)],
                                        g + 1);
  return moments;
}

Selection select_on(common::RowMatrix<double>& by_gene,
                    const std::vector<geneclust::GeneMoments>& moments, const Classes& classes,
                    double threshold, common::ThreadPool& pool) {
  const int samples = static_cast<int>(classes.of_sample.size());
  const std::vector<int> labels = labels_of(classes);
  // Lent to the engine, which may group each gene's samples by class meanwhile.
  geneclust::Selection found =
      geneclust::select_genes(by_gene, samples, labels, classes.count, threshold, &pool);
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
  common::RowMatrix<double> by_gene = gene_rows<double>(x.genes, x.samples);
  const auto moments =
      normalise(by_gene, static_cast<int>(x.samples), pool,
                [&](std::int64_t begin, std::int64_t end) { copy_genes(x, begin, end, by_gene); });
  return select_on(by_gene, moments, classes, threshold, pool);
}

Selection select_genes(std::int64_t samples, std::int64_t genes, const GeneBlockSource& source,
                       const Classes& classes, double threshold, int threads) {
  require_threshold(threshold);
  require_shape(samples, genes, Empty::refused);
  require_classes(classes, samples);
  common::RowMatrix<double> by_gene = gene_major_copy(samples, genes, source);
  common::ThreadPool pool(thread_count(threads));
  const auto moments =
      normalise(by_gene, static_cast<int>(samples), pool, [](std::int64_t, std::int64_t) {});
  return select_on(by_gene, moments, classes, threshold, pool);
}

}  // namespace api
