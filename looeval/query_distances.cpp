#include "looeval/query_distances.hpp"

#include <algorithm>
#include <cstddef>

#include "common/base/target_clones.hpp"
#include "looeval/distance_step.hpp"

namespace looeval {
namespace {

// Adds to sums[p] the squared differences to `query` over every feature, feature by feature;
// the loop over samples vectorises without changing the order of any sum (contraction into
// FMA is off for the whole build).
GENECLUST_CLONES("avx2", "default")
void add_query_differences(const float* by_gene, int samples, int features, const float* query,
                           float* sums) {
  const auto stride = static_cast<std::size_t>(samples);
  for (int j = 0; j < features; ++j) {
    const float* column = by_gene + static_cast<std::size_t>(j) * stride;
    const float y = query[j];
    for (std::size_t p = 0; p < stride; ++p) add_squared_difference(sums[p], column[p], y);
  }
}

}  // namespace

void distances_to_query(const float* by_gene, int samples, int features, const float* query,
                        float* out) {
  std::fill(out, out + samples, 0.0f);
  add_query_differences(by_gene, samples, features, query, out);
  for (float* x = out; x != out + samples; ++x) *x = distance_of_sum(*x);
}

}  // namespace looeval
