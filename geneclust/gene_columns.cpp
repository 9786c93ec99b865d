#include "geneclust/gene_columns.hpp"

#include <cstring>

#include "common/base/target_clones.hpp"

namespace geneclust {

GeneColumns::GeneColumns(const common::RowMatrix<double>& normalised, int samples)
    : values_(normalised.data()),
      stride_(static_cast<std::size_t>(normalised.cols())),
      normalised_(true),
      genes_(normalised.rows()),
      samples_(samples) {}

GeneColumns::GeneColumns(const double* normalised, int genes, int samples, std::size_t stride)
    : values_(normalised),
      stride_(stride != 0 ? stride : static_cast<std::size_t>(samples)),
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

// Four doubles; each lane is computed on its own with the same two roundings as the scalar
// expression, so packing changes no bit.
typedef double lane4 __attribute__((vector_size(32)));

// The values at `rows`, normalised; with a deviation of 0 all zeros, else each a true division,
// as normalised_value computes them. Four values share each subtraction and division (the
// compiler does not pack the gathered loads itself); built for several instruction sets so
// that those are single AVX2 instructions where the processor has them.
GENECLUST_CLONES("avx2", "default")
void normalise_rows(const double* values, const int* rows, int count, GeneMoments moments,
                    double* out) {
  if (moments.deviation == 0.0) {
    for (int s = 0; s < count; ++s) out[s] = 0.0;
    return;
  }
  const double mean = moments.mean;
  const double deviation = moments.deviation;
  int s = 0;
  for (; s + 4 <= count; s += 4) {
    const lane4 x = {values[rows[s]], values[rows[s + 1]], values[rows[s + 2]],
                     values[rows[s + 3]]};
    const lane4 z = (x - mean) / deviation;
    std::memcpy(out + s, &z, sizeof z);
  }
  for (; s < count; ++s) out[s] = (values[rows[s]] - mean) / deviation;
}

}  // namespace

const double* GeneColumns::column(int gene, double* scratch) const {
  const double* values = values_ + static_cast<std::size_t>(gene) * stride_;
  if (normalised_) return values;
  normalise_rows(values, rows_.data(), samples_, moments_[static_cast<std::size_t>(gene)], scratch);
  return scratch;
}

}  // namespace geneclust
