#include "geneclust/normalize.hpp"

#include <cmath>
#include <string>

#include "common/base/failure.hpp"
#include "geneclust/parallel_chunks.hpp"

namespace geneclust {

namespace {

template <class Value>
GeneMoments moments_of(int count, Value value) {
  const double n = count;
  double sum = 0.0;
  for (int j = 0; j < count; ++j) sum = sum + value(j);
  const double mean = sum / n;
  double ss = 0.0;
  for (int j = 0; j < count; ++j) {
    const double d = value(j) - mean;
    ss = ss + d * d;
  }
  return {mean, std::sqrt(ss / n)};
}

}  // namespace

GeneMoments gene_moments(const double* values, std::span<const int> rows) {
  return moments_of(static_cast<int>(rows.size()),
                    [values, rows](int j) { return values[rows[static_cast<std::size_t>(j)]]; });
}

GeneMoments gene_moments(const double* values, int samples) {
  return moments_of(samples, [values](int j) { return values[j]; });
}

void require_finite_moments(const double* values, int samples, GeneMoments moments, int gene) {
  if (std::isfinite(moments.mean) && std::isfinite(moments.deviation)) return;
  for (int j = 0; j < samples; ++j)
    if (!std::isfinite(values[j])) return;  // the class intervals report such a gene
  common::fail(common::Fault::input_file,
               "gene " + std::to_string(gene) +
                   ": its values are too large to normalise (their mean or deviation is beyond "
                   "the range of double precision)");
}

void normalize_with(double* values, int samples, GeneMoments moments) {
  for (int j = 0; j < samples; ++j) values[j] = normalised_value(values[j], moments);
}

GeneMoments normalize_gene(double* values, int samples, int gene) {
  const GeneMoments moments = gene_moments(values, samples);
  require_finite_moments(values, samples, moments, gene);
  normalize_with(values, samples, moments);
  return moments;
}

void make_normalize(common::RowMatrix<double>& by_gene, int samples, int genes,
                    common::ThreadPool* pool) {
  // Each gene keeps its own order of summation; a chunk stops at its first failing gene, so the
  // gene named is the first failing one in column order.
  // Per gene: its sum, its squares and the normalised values.
  for_chunks(pool, genes, 3.0 * samples, [&](int from, int to, int) {
    for (int g = from; g < to; ++g) normalize_gene(by_gene[g], samples, g + 1);
  });
}

}  // namespace geneclust
