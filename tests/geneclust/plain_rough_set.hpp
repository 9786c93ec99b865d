// The rough-set routines in their plain form: a C x N matrix of 0/1 integers per EPM, class
// discovery on every call, column sums. The reference the bit-packed routines are held to.
#pragma once

#include <span>

#include "common/table/row_matrix.hpp"

namespace plain {

// Fills `epm` (C rows of N) from `values`; fails with Fault::program unless the labels hold
// exactly C distinct values, leaving `epm` unwritten.
void generate_equivalence_partition(const double* values, common::RowMatrix<int>& epm, int C, int N,
                                    std::span<const int> labels);

void form_resultant_EPM(const common::RowMatrix<int>& epm_a, const common::RowMatrix<int>& epm_b,
                        int C, int N, common::RowMatrix<int>& result);

// Fails with Fault::rhepm at the first column whose sum is 0.
double dependency_degree(const common::RowMatrix<int>& epm, int C, int N);

double calculate_similarity(const common::RowMatrix<int>& epm_a,
                            const common::RowMatrix<int>& epm_b, int C, int N, double relevance_a,
                            double relevance_b);

}  // namespace plain
