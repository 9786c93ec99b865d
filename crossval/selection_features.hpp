// The features a selection gives a sample: the values of its relevant genes and of its
// clusters' mean genes, normalised with the moments of the samples that made the selection,
// and rounded as they reach looeval through the result tables.
#pragma once

#include <span>
#include <vector>

#include "common/table/row_matrix.hpp"
#include "geneclust/normalize.hpp"
#include "geneclust/selection.hpp"

namespace crossval {

// `value` written with six decimals as the result tables write it, then read as a float.
float as_result_table_value(double value);
// The same by writing the text and reading it: the plain form, and the route for the values
// the exact arithmetic leaves aside.
float as_result_table_value_by_text(double value);

struct SelectionFeatures {
  int count = 0;  // k, the selection's cluster count
  int samples = 0;
  // Feature by feature over every sample of the table: relevant[i * samples + s] is sample s's
  // value of the i-th most relevant gene, mean[c * samples + s] its value of cluster c's mean
  // gene (the signed sum of leader and members in acceptance order over the member count).
  std::vector<float> relevant;
  std::vector<float> mean;
};

// The features of every sample of `raw` (genes rows of `samples` values) under `selection`,
// each gene normalised with moments[gene]. Reuses `out`'s storage.
void selection_features(const common::RowMatrix<double>& raw, int samples,
                        std::span<const geneclust::GeneMoments> moments,
                        const geneclust::Selection& selection, SelectionFeatures& out);

}  // namespace crossval
