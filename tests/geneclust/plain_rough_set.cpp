/*
 * Marks, class by class, which samples fall inside the range of values that class covers, and
 * scores a feature by the share of samples lying in exactly one range. Similarity intersects two
 * such matrices, scores the result and compares that score with the two features' own. Matrices
 * are allocated by the caller, and C and N must match their shape.
 */
#include "tests/geneclust/plain_rough_set.hpp"

#include <cmath>
#include <vector>

#include "common/base/failure.hpp"

namespace plain {

void generate_equivalence_partition(const double* values, common::RowMatrix<int>& epm, int C, int N,
                                    std::span<const int> labels) {
  std::vector<int> class_symbols(static_cast<std::size_t>(C > 0 ? C : 0));
  int count = 1;
  // A C below 1 leaves no slot for the first label, so it must be caught before the write.
  bool overflow = C < 1;
  if (!overflow) class_symbols[0] = labels[0];
  for (int k = 1; k < N && !overflow; ++k) {
    bool known = false;
    for (int s = 0; s < count; ++s) known = known || labels[k] == class_symbols[s];
    if (known) continue;
    if (count == C) {
      overflow = true;
      break;
    }
    class_symbols[count++] = labels[k];
  }
  if (overflow || count != C) common::fail(common::Fault::program);

  double least = values[0];
  double greatest = values[0];
  for (int k = 1; k < N; ++k) {
    if (values[k] < least) least = values[k];
    if (values[k] > greatest) greatest = values[k];
  }
  for (int j = 0; j < C; ++j) {
    // Bounds start inverted so that the class's own samples pull them into place. Every comparison
    // with NaN is false, so a NaN in sample 0 stays in all bounds.
    double lower = greatest;
    double upper = least;
    for (int k = 0; k < N; ++k) {
      if (labels[k] != class_symbols[j]) continue;
      if (values[k] < lower) lower = values[k];
      if (values[k] > upper) upper = values[k];
    }
    for (int k = 0; k < N; ++k) {
      epm[j][k] = 0;
      if (lower <= values[k] && values[k] <= upper) epm[j][k] = 1;
    }
  }
}

void form_resultant_EPM(const common::RowMatrix<int>& epm_a, const common::RowMatrix<int>& epm_b,
                        int C, int N, common::RowMatrix<int>& result) {
  for (int i = 0; i < C; ++i)
    for (int k = 0; k < N; ++k) result[i][k] = (epm_a[i][k] == 1 && epm_b[i][k] == 1) ? 1 : 0;
}

double dependency_degree(const common::RowMatrix<int>& epm, int C, int N) {
  int ambiguous = 0;
  for (int k = 0; k < N; ++k) {
    int sum = 0;
    for (int j = 0; j < C; ++j) sum += epm[j][k];
    if (sum == 0) common::fail(common::Fault::rhepm);
    if (sum != 1) ++ambiguous;
  }
  return 1.0 - static_cast<double>(ambiguous) / static_cast<double>(N);
}

double calculate_similarity(const common::RowMatrix<int>& epm_a,
                            const common::RowMatrix<int>& epm_b, int C, int N, double relevance_a,
                            double relevance_b) {
  auto resultant = common::intarray_allocation(C, N);
  form_resultant_EPM(epm_a, epm_b, C, N, resultant);
  const double d = dependency_degree(resultant, C, N);
  // Averages the gains over both relevances: d = 1 with 0.25 and 0.75 gives x = 0.5 and similarity
  // 0.894.
  const double x = ((d - relevance_a) + (d - relevance_b)) / 2.0;
  return 1.0 / std::sqrt(x * x + 1.0);
}

}  // namespace plain
