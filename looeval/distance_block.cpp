#include "looeval/distance_block.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/target_clones.hpp"

namespace looeval {
namespace {

// Eight floats; every lane is computed on its own, in the same order as a scalar loop, so
// vectorising across pairs changes no bit (contraction into FMA is off for the whole build).
typedef float lane8 __attribute__((vector_size(32)));
// The same for loads and stores at any float address.
typedef float unaligned_lane8 __attribute__((vector_size(32), aligned(4), may_alias));

constexpr int tile = 16;            // training samples per tile: two lane8
constexpr int rows_together = 4;    // held-out samples sharing each loaded tile
constexpr int feature_chunk = 256;  // features per sweep, so a tile's columns stay in L1

// Adds features j0..j1-1, in order, to the running sums of the `rows` held-out samples
// from `held` on against the training tile starting at p0.
template <int rows>
[[gnu::always_inline]] inline void add_features(const float* by_gene, std::size_t stride, int j0,
                                                int j1, int held, int p0, float* sums) {
  lane8 low[rows];
  lane8 high[rows];
  for (int r = 0; r < rows; ++r) {
    low[r] = *reinterpret_cast<const unaligned_lane8*>(sums + r * stride + p0);
    high[r] = *reinterpret_cast<const unaligned_lane8*>(sums + r * stride + p0 + 8);
  }
  for (int j = j0; j < j1; ++j) {
    const float* column = by_gene + static_cast<std::size_t>(j) * stride;
    const lane8 x_low = *reinterpret_cast<const unaligned_lane8*>(column + p0);
    const lane8 x_high = *reinterpret_cast<const unaligned_lane8*>(column + p0 + 8);
    for (int r = 0; r < rows; ++r) {
      const float y = column[held + r];
      const lane8 d_low = x_low - y;
      const lane8 d_high = x_high - y;
      const lane8 p_low = d_low * d_low;
      const lane8 p_high = d_high * d_high;
      low[r] = low[r] + p_low;
      high[r] = high[r] + p_high;
    }
  }
  for (int r = 0; r < rows; ++r) {
    *reinterpret_cast<unaligned_lane8*>(sums + r * stride + p0) = low[r];
    *reinterpret_cast<unaligned_lane8*>(sums + r * stride + p0 + 8) = high[r];
  }
}

// Adds to sums[b * samples + p], for the `count` held-out samples first.. and every sample p
// from `from` on, the squared differences over every feature, feature by feature.
GENECLUST_CLONES("avx2", "default")
void add_squared_differences(const float* by_gene, int samples, int features, int first, int count,
                             int from, float* sums) {
  const auto stride = static_cast<std::size_t>(samples);
  const int full_tiles_end = samples - (samples - from) % tile;
  for (int j0 = 0; j0 < features; j0 += feature_chunk) {
    const int j1 = std::min(features, j0 + feature_chunk);
    for (int p0 = from; p0 < full_tiles_end; p0 += tile) {
      int b = 0;
      for (; b + rows_together <= count; b += rows_together) {
        add_features<rows_together>(by_gene, stride, j0, j1, first + b, p0, sums + b * stride);
      }
      for (; b < count; ++b) {
        add_features<1>(by_gene, stride, j0, j1, first + b, p0, sums + b * stride);
      }
    }
    for (int b = 0; b < count; ++b) {
      float* row = sums + b * stride;
      for (int p = full_tiles_end; p < samples; ++p) {
        float sum = row[p];
        for (int j = j0; j < j1; ++j) {
          const float* column = by_gene + static_cast<std::size_t>(j) * stride;
          const float d = column[p] - column[first + b];
          const float product = d * d;
          sum = sum + product;
        }
        row[p] = sum;
      }
    }
  }
}

// Adds to sums[p] the squared differences to `query` over every feature, feature by feature;
// the loop over samples vectorises without changing the order of any sum.
GENECLUST_CLONES("avx2", "default")
void add_query_differences(const float* by_gene, int samples, int features, const float* query,
                           float* sums) {
  const auto stride = static_cast<std::size_t>(samples);
  for (int j = 0; j < features; ++j) {
    const float* column = by_gene + static_cast<std::size_t>(j) * stride;
    const float y = query[j];
    for (std::size_t p = 0; p < stride; ++p) {
      const float d = column[p] - y;
      const float product = d * d;
      sums[p] = sums[p] + product;
    }
  }
}

void take_square_roots(float* first, float* last) {
  for (float* x = first; x != last; ++x)
    *x = static_cast<float>(std::sqrt(static_cast<double>(*x)));
}

}  // namespace

void distances_to_query(const float* by_gene, int samples, int features, const float* query,
                        float* out) {
  std::fill(out, out + samples, 0.0f);
  add_query_differences(by_gene, samples, features, query, out);
  take_square_roots(out, out + samples);
}

void distance_block(const float* by_gene, int samples, int features, int first, int count, int from,
                    float* out) {
  const auto stride = static_cast<std::size_t>(samples);
  for (int b = 0; b < count; ++b) std::fill(out + b * stride + from, out + (b + 1) * stride, 0.0f);
  add_squared_differences(by_gene, samples, features, first, count, from, out);
  for (int b = 0; b < count; ++b)
    take_square_roots(out + b * stride + from, out + (b + 1) * stride);
}

}  // namespace looeval
