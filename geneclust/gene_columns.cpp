#include "geneclust/gene_columns.hpp"

#include "common/target_clones.hpp"

namespace geneclust {

GeneColumns::GeneColumns(const common::RowMatrix<double>& normalised, int samples)
    : values_(normalised.data()),
      stride_(static_cast<std::size_t>(normalised.cols())),
      normalised_(true),
      genes_(normalised.rows()),
      samples_(samples) {}

GeneColumns::GeneColumns(const double* normalised, int genes, int samples)
    : values_(normalised),
      stride_(static_cast<std::size_t>(samples)),
      normalised_(true),
      genes_(genes),
      samples_(samples) {}

GeneColumns::GeneColumns(const common::RowMatrix<double>& raw, std::span<const int> rows,
                         std::span<const GeneMoments> moments)
    : values_(raw.data()),
      stride_(static_cast<std::size_t>(raw.cols())),
      normalised_(false),
      rows_(rows),
      moments_(moments),
      genes_(static_cast<int>(moments.size())),
      samples_(static_cast<int>(rows.size())) {}

namespace {

// The values at `rows`, normalised; with a deviation of 0 all zeros, else each a true division,
// as normalised_value computes them. Built for several instruction sets so that the gathers and
// divisions run four at a time.
GENECLUST_CLONES("avx2", "default")
void normalise_rows(const double* values, const int* rows, int count, GeneMoments moments,
                    double* out) {
  if (moments.deviation == 0.0) {
    for (int s = 0; s < count; ++s) out[s] = 0.0;
    return;
  }
  const double mean = moments.mean;
  const double deviation = moments.deviation;
  for (int s = 0; s < count; ++s) out[s] = (values[rows[s]] - mean) / deviation;
}

}  // namespace

const double* GeneColumns::column(int gene, double* scratch) const {
  const double* values = values_ + static_cast<std::size_t>(gene) * stride_;
  if (normalised_) return values;
  normalise_rows(values, rows_.data(), samples_, moments_[static_cast<std::size_t>(gene)], scratch);
  return scratch;
}

}  // namespace geneclust
