#include "crossval/full_distances.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "common/base/target_clones.hpp"
#include "looeval/distance_step.hpp"

namespace crossval {
namespace {

// Sixteen floats; every lane is one pair's sum, computed on its own in the scalar order.
typedef float lane16 __attribute__((vector_size(64)));

// The sums of `Rows` held-out samples (rows of `sums`, `n` apart) with the samples from `from`
// on, over the chunk's features in order: sixteen samples at a time held in registers across
// the chunk, each feature's values loaded once for all the rows.
template <int Rows>
[[gnu::always_inline]] inline void add_rows(const float* chunk, int genes_in_chunk, std::size_t n,
                                            const int* held, std::size_t from, float* sums) {
  std::size_t p = from;
  for (; p + 16 <= n; p += 16) {
    lane16 row_sums[Rows];
    for (int r = 0; r < Rows; ++r)
      std::memcpy(&row_sums[r], sums + static_cast<std::size_t>(r) * n + p, sizeof(lane16));
    for (int g = 0; g < genes_in_chunk; ++g) {
      const float* column = chunk + static_cast<std::size_t>(g) * n;
      lane16 x;
      std::memcpy(&x, column + p, sizeof x);
      for (int r = 0; r < Rows; ++r)
        looeval::add_squared_difference(row_sums[r], x, column[held[r]]);
    }
    for (int r = 0; r < Rows; ++r)
      std::memcpy(sums + static_cast<std::size_t>(r) * n + p, &row_sums[r], sizeof(lane16));
  }
  for (; p < n; ++p)
    for (int r = 0; r < Rows; ++r) {
      float sum = sums[static_cast<std::size_t>(r) * n + p];
      for (int g = 0; g < genes_in_chunk; ++g) {
        const float* column = chunk + static_cast<std::size_t>(g) * n;
        looeval::add_squared_difference(sum, column[p], column[held[r]]);
      }
      sums[static_cast<std::size_t>(r) * n + p] = sum;
    }
}

// Adds the squared differences of `genes_in_chunk` features (chunk[g * samples + p]) to the
// sums of the held-out samples (rows of `sums`) with the samples from `from` on, feature by
// feature; vectorised across samples and blocked over four rows, without changing the order of
// any sum (contraction into FMA is off for the whole build).
GENECLUST_CLONES("avx512f", "avx2", "default")
void add_chunk(const float* chunk, int genes_in_chunk, int samples, const int* held, int count,
               int from, float* sums) {
  const auto n = static_cast<std::size_t>(samples);
  const auto start = static_cast<std::size_t>(from);
  int b = 0;
  for (; b + 4 <= count; b += 4)
    add_rows<4>(chunk, genes_in_chunk, n, held + b, start, sums + static_cast<std::size_t>(b) * n);
  for (; b < count; ++b)
    add_rows<1>(chunk, genes_in_chunk, n, held + b, start, sums + static_cast<std::size_t>(b) * n);
}

// Features per chunk: about `values` floats of them.
int features_per_chunk(std::size_t values, std::size_t n) {
  return std::clamp(static_cast<int>(values / std::max<std::size_t>(n, 1)), 1, 1024);
}

// Converts features g0.. (in_chunk of them) of samples first.. into chunk[g * n + p].
void convert_chunk(const InputFloats& floats, int g0, int in_chunk, int first, int samples,
                   float* chunk) {
  const auto n = static_cast<std::size_t>(samples);
  for (int g = 0; g < in_chunk; ++g)
    floats.values(g0 + g, first, samples,
                  chunk + static_cast<std::size_t>(g) * n + static_cast<std::size_t>(first));
}

void take_square_roots(float* begin, float* end) {
  for (float* x = begin; x != end; ++x) *x = static_cast<float>(std::sqrt(static_cast<double>(*x)));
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
  const int per_chunk = std::min(256, features_per_chunk(std::size_t{1} << 16, n));
  chunk.resize(static_cast<std::size_t>(per_chunk) * n);
  for (int g0 = 0; g0 < genes; g0 += per_chunk) {
    const int in_chunk = std::min(per_chunk, genes - g0);
    convert_chunk(floats, g0, in_chunk, first_needed, samples, chunk.data());
    add_chunk(chunk.data(), in_chunk, samples, held.data(), count, from, out);
  }
  for (int b = 0; b < count; ++b)
    take_square_roots(out + static_cast<std::size_t>(b) * n + static_cast<std::size_t>(from),
                      out + static_cast<std::size_t>(b + 1) * n);
}

std::vector<float> full_distance_matrix(const InputFloats& floats, int samples, int genes,
                                        common::ThreadPool& pool) {
  const auto n = static_cast<std::size_t>(samples);
  std::vector<float> matrix(n * n, 0.0f);
  // Each block of rows takes the samples from its own first on.
  constexpr int block = 16;
  const int blocks = (samples + block - 1) / block;
  std::vector<int> rows(n);
  for (int s = 0; s < samples; ++s) rows[static_cast<std::size_t>(s)] = s;
  // A chunk of about a megabyte, converted once and read by every block.
  const int per_chunk = features_per_chunk(std::size_t{1} << 18, n);
  std::vector<float> chunk(static_cast<std::size_t>(per_chunk) * n);
  const double pairs = 0.5 * static_cast<double>(n) * static_cast<double>(n);
  for (int g0 = 0; g0 < genes; g0 += per_chunk) {
    const int in_chunk = std::min(per_chunk, genes - g0);
    pool.run(
        in_chunk,
        [&](int g, int) { convert_chunk(floats, g0 + g, 1, 0, samples, chunk.data() + g * n); },
        pool.threads_for(4.0 * static_cast<double>(in_chunk) * static_cast<double>(n)));
    pool.run(
        blocks,
        [&](int b, int) {
          const int first = b * block;
          const int count = std::min(samples, first + block) - first;
          add_chunk(chunk.data(), in_chunk, samples, rows.data() + first, count, first,
                    matrix.data() + static_cast<std::size_t>(first) * n);
        },
        pool.threads_for(pairs * in_chunk));
  }
  pool.run(
      blocks,
      [&](int b, int) {
        for (int r = b * block; r < std::min(samples, (b + 1) * block); ++r)
          take_square_roots(
              matrix.data() + static_cast<std::size_t>(r) * n + static_cast<std::size_t>(b * block),
              matrix.data() + static_cast<std::size_t>(r + 1) * n);
      },
      pool.threads_for(pairs));
  for (int r = 0; r < samples; ++r)
    for (int c = 0; c < r / block * block; ++c)
      matrix[static_cast<std::size_t>(r) * n + static_cast<std::size_t>(c)] =
          matrix[static_cast<std::size_t>(c) * n + static_cast<std::size_t>(r)];
  return matrix;
}

}  // namespace crossval
