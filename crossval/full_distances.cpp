#include "crossval/full_distances.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/base/target_clones.hpp"
#include "looeval/distance_step.hpp"

namespace crossval {
namespace {

// Adds the squared differences of `genes_in_chunk` features (chunk[g * samples + p]) to the
// sums of the held-out samples, feature by feature; the loop over samples vectorises without
// changing the order of any sum (contraction into FMA is off for the whole build).
GENECLUST_CLONES("avx2", "default")
void add_chunk(const float* chunk, int genes_in_chunk, int samples, const int* held, int count,
               int from, float* sums) {
  const auto n = static_cast<std::size_t>(samples);
  for (int b = 0; b < count; ++b) {
    float* row = sums + static_cast<std::size_t>(b) * n;
    for (int g = 0; g < genes_in_chunk; ++g) {
      const float* column = chunk + static_cast<std::size_t>(g) * n;
      const float y = column[held[b]];
      for (std::size_t p = static_cast<std::size_t>(from); p < n; ++p)
        looeval::add_squared_difference(row[p], column[p], y);
    }
  }
}

}  // namespace

void full_distance_block(const InputFloats& floats, int samples, int genes,
                         std::span<const int> held, float* out, std::vector<float>& chunk,
                         int from) {
  const auto n = static_cast<std::size_t>(samples);
  const int count = static_cast<int>(held.size());
  // The held-out samples' own values are needed in the chunk too.
  int first_needed = from;
  for (int h : held) first_needed = std::min(first_needed, h);
  for (int b = 0; b < count; ++b)
    std::fill(out + static_cast<std::size_t>(b) * n + static_cast<std::size_t>(from),
              out + static_cast<std::size_t>(b + 1) * n, 0.0f);
  // Features converted a chunk at a time, so the chunk stays in cache while every held-out
  // sample's row takes it in.
  const int per_chunk =
      std::clamp(static_cast<int>((std::size_t{1} << 16) / std::max<std::size_t>(n, 1)), 1, 256);
  chunk.resize(static_cast<std::size_t>(per_chunk) * n);
  for (int g0 = 0; g0 < genes; g0 += per_chunk) {
    const int in_chunk = std::min(per_chunk, genes - g0);
    for (int g = 0; g < in_chunk; ++g)
      for (int p = first_needed; p < samples; ++p)
        chunk[static_cast<std::size_t>(g) * n + static_cast<std::size_t>(p)] =
            floats.value(g0 + g, p);
    add_chunk(chunk.data(), in_chunk, samples, held.data(), count, from, out);
  }
  for (int b = 0; b < count; ++b)
    for (float* x = out + static_cast<std::size_t>(b) * n + static_cast<std::size_t>(from);
         x != out + static_cast<std::size_t>(b + 1) * n; ++x)
      *x = static_cast<float>(std::sqrt(static_cast<double>(*x)));
}

}  // namespace crossval
