// The normalised values of every gene over the samples of one selection run.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "common/table/row_matrix.hpp"
#include "geneclust/normalize.hpp"

namespace geneclust {

// Either normalised values held gene by gene, or a raw table restricted to some of its samples
// and normalised with those samples' own moments as each gene is asked for. Borrows what it
// is given.
class GeneColumns {
 public:
  // Gene g is row g of `normalised` (`samples` values, already normalised).
  GeneColumns(const common::RowMatrix<double>& normalised, int samples);
  // Gene g is normalised[g * stride .. g * stride + samples - 1], for `genes` genes (stride
  // `samples` when not given).
  GeneColumns(const double* normalised, int genes, int samples, std::size_t stride = 0);
  // Gene g is row g of `raw` at the samples `rows` (ascending), each normalised with
  // moments[g]; `moments` has one entry per gene.
  GeneColumns(const common::RowMatrix<double>& raw, std::span<const int> rows,
              std::span<const GeneMoments> moments);

  int genes() const { return genes_; }
  int samples() const { return samples_; }

  // Gene g's `samples()` values: a pointer into the normalised values, or `scratch` (room for
  // `samples()` values) filled with them.
  const double* column(int gene, double* scratch) const;
  // Gene g's values where they are held normalised, else null.
  const double* stored_column(int gene) const {
    return normalised_ ? values_ + static_cast<std::size_t>(gene) * stride_ : nullptr;
  }

 private:
  const double* values_;  // gene g's stored values at values_ + g * stride_
  std::size_t stride_;
  bool normalised_;  // the values are normalised; otherwise rows_ and moments_ apply
  std::span<const int> rows_;
  std::span<const GeneMoments> moments_;
  int genes_;
  int samples_;
};

// Scratch of one column.
using ColumnScratch = std::vector<double>;

}  // namespace geneclust
