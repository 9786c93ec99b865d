// Normalisation of every gene to zero mean and unit population deviation.
#pragma once

#include "common/row_matrix.hpp"

namespace geneclust {

// Normalises each of the `genes` rows of `by_gene` (each `samples` values) in place:
// mean and squared deviations summed in ascending sample order, deviation with divisor N,
// and a gene whose deviation is exactly 0 set to all zeros.
void make_normalize(common::RowMatrix<double>& by_gene, int samples, int genes);

}  // namespace geneclust
