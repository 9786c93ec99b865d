#include "geneclust/normalize.hpp"

#include <cmath>

namespace geneclust {

void make_normalize(common::RowMatrix<double>& by_gene, int samples, int genes) {
  const double n = samples;
  for (int g = 0; g < genes; ++g) {
    double* v = by_gene[g];
    double sum = 0.0;
    for (int j = 0; j < samples; ++j) sum = sum + v[j];
    const double mean = sum / n;
    double ss = 0.0;
    for (int j = 0; j < samples; ++j) {
      const double d = v[j] - mean;
      ss = ss + d * d;
    }
    const double sd = std::sqrt(ss / n);
    for (int j = 0; j < samples; ++j) v[j] = (sd == 0.0) ? 0.0 : (v[j] - mean) / sd;
  }
}

}  // namespace geneclust
