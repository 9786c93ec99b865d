#include "geneclust/gene_columns.hpp"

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

const double* GeneColumns::column(int gene, double* scratch) const {
  const double* values = values_ + static_cast<std::size_t>(gene) * stride_;
  if (normalised_) return values;
  const GeneMoments moments = moments_[static_cast<std::size_t>(gene)];
  for (int s = 0; s < samples_; ++s)
    scratch[s] = normalised_value(values[rows_[static_cast<std::size_t>(s)]], moments);
  return scratch;
}

}  // namespace geneclust
