// Normalisation of every gene to zero mean and unit population deviation.
#pragma once

#include <span>

#include "common/base/thread_pool.hpp"
#include "common/table/row_matrix.hpp"

namespace geneclust {

// A gene's mean and population deviation over a set of samples.
struct GeneMoments {
  double mean = 0.0;
  double deviation = 0.0;
};

// The moments of values[rows[0]], values[rows[1]], ... (the samples of a run in table order):
// the sum and the squared deviations added in that order, the deviation with divisor N.
GeneMoments gene_moments(const double* values, std::span<const int> rows);
// The same over values[0 .. samples - 1].
GeneMoments gene_moments(const double* values, int samples);

// A value normalised with its gene's moments: 0 when the deviation is exactly 0.
inline double normalised_value(double value, GeneMoments moments) {
  return moments.deviation == 0.0 ? 0.0 : (value - moments.mean) / moments.deviation;
}

// Fails with Fault::input_file, naming the 1-based `gene`, when its values are all finite but
// their mean or deviation is not (a sum of squares beyond the range of doubles), which would
// otherwise turn the gene into zeros or NaNs without a word.
void require_finite_moments(const double* values, int samples, GeneMoments moments, int gene);

// Normalises the `samples` values in place with `moments` (normalised_value of each).
void normalize_with(double* values, int samples, GeneMoments moments);

// Normalises the `samples` values of the 1-based `gene` in place with their own moments, after
// checking them with require_finite_moments, and returns the moments.
GeneMoments normalize_gene(double* values, int samples, int gene);

// Normalises each of the `genes` rows of `by_gene` (each `samples` values) in place with its
// own moments, after checking them with require_finite_moments; on a failure, the gene named is
// the first failing one. The genes are spread over `pool` (none: the calling thread alone).
void make_normalize(common::RowMatrix<double>& by_gene, int samples, int genes,
                    common::ThreadPool* pool = nullptr);

}  // namespace geneclust
