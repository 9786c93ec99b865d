// The body of the tile kernel, included once per instruction set (tile_kernel_avx512.cpp,
// tile_kernel_avx2.cpp, tile_kernel_generic.cpp) with `Lanes` saying how wide a vector is and
// how to turn comparisons into bits. Everything
// here has internal linkage, so that no copy built for AVX2 can stand in for another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "looeval/distance_step.hpp"
#include "looeval/tile_kernel.hpp"

namespace looeval::tile_kernel {
namespace {

// Eight floats (sixteen with AVX-512); every lane is computed on its own, in the same order as
// a scalar loop, so vectorising across pairs changes no bit (contraction into FMA is off for
// the whole build).
typedef float lane8 __attribute__((vector_size(32)));
typedef float lane16 __attribute__((vector_size(64)));

constexpr int group = 16;  // columns sharing each loaded row value

// Loads and stores of a vector at any float address (memcpy: unaligned moves whatever the
// compiler assumes of a vector type's alignment; by reference, as the generic build passes no
// 32-byte vector in a register).
template <class Vector>
[[gnu::always_inline]] inline void load(Vector& value, const float* place) {
  std::memcpy(&value, place, sizeof value);
}
template <class Vector>
[[gnu::always_inline]] inline void store(float* place, const Vector& value) {
  std::memcpy(place, &value, sizeof value);
}
[[gnu::always_inline]] inline int smaller(int a, int b) {
  return a < b ? a : b;
}

// `Lanes` gives the vector (Lanes::Vector, of Lanes::width floats, width dividing the group),
// Lanes::rows (rows sharing each loaded group of columns: 4 or 8, so that a group of rows never
// crosses a group of 16 samples) and not_above(sums, bounds): one bit per lane of `sums` not
// above `bounds` (a NaN is above nothing). A group of columns is `parts` vectors.
template <class Lanes>
constexpr int parts = group / Lanes::width;
template <class Lanes>
constexpr int group_rows = Lanes::rows;

// The pairs of a group whose sums are not above one of their bounds go to the sink, a row at a
// time; the others cost a few vector comparisons.
template <class Lanes>
[[gnu::always_inline]] inline void hand_on(const Chunk& k, int r0, int c0,
                                           const typename Lanes::Vector (*sums)[parts<Lanes>]) {
  using Vector = typename Lanes::Vector;
  constexpr int width = Lanes::width;
  const float* bounds = k.sum_bounds;
  const int row = k.row_first + r0;
  const int column = k.column_first + c0;
  Vector column_bound[parts<Lanes>];
  for (int p = 0; p < parts<Lanes>; ++p) load(column_bound[p], bounds + column + p * width);
  // Per row, the columns whose sums are not above the row's bound, and those not above the
  // column's.
  unsigned for_row[group_rows<Lanes>];
  unsigned for_column[group_rows<Lanes>];
  unsigned any = 0;
  for (int r = 0; r < group_rows<Lanes>; ++r) {
    const Vector row_bound = Vector{} + bounds[row + r];
    for_row[r] = 0;
    for_column[r] = 0;
    for (int p = 0; p < parts<Lanes>; ++p) {
      for_row[r] |= Lanes::not_above(sums[r][p], row_bound) << (p * width);
      for_column[r] |= Lanes::not_above(sums[r][p], column_bound[p]) << (p * width);
    }
    any |= for_row[r] | for_column[r];
  }
  if (any == 0) return;
  // Only pairs within the blocks, and on the diagonal only row < column; each row's pairs go
  // to the sink at once.
  float group_sums[group_rows<Lanes>][group];
  for (int r = 0; r < group_rows<Lanes>; ++r)
    for (int p = 0; p < parts<Lanes>; ++p) store(&group_sums[r][p * width], sums[r][p]);
  const int rows = smaller(group_rows<Lanes>, k.row_count - r0);
  const int columns = smaller(group, k.column_count - c0);
  for (int r = 0; r < rows; ++r) {
    unsigned wanted = (1u << columns) - 1;
    if (k.diagonal) {
      const int first = row + r + 1 - column;  // the first column beyond the row's own
      wanted &= first <= 0 ? ~0u : first >= group ? 0u : ~0u << first;
    }
    const unsigned row_side = for_row[r] & wanted;
    const unsigned column_side = for_column[r] & wanted;
    if ((row_side | column_side) != 0)
      k.sink->take(row + r, column, row_side, column_side, group_sums[r]);
  }
}

// Adds the chunk's features, in order, to the sums of one group of rows and one of columns
// (as TileTable gives them: `rows` at the group's first row), kept in `partial` between
// chunks, and hands the finished sums on after the last chunk.
template <class Lanes>
[[gnu::always_inline]] inline void add_features(const Chunk& k, int r0, int c0, const float* rows,
                                                std::size_t row_step, const float* columns,
                                                std::size_t column_step) {
  using Vector = typename Lanes::Vector;
  constexpr int width = Lanes::width;
  constexpr int p_count = parts<Lanes>;
  // Without several chunks there is no buffer of partial sums (and no pointer into it).
  float* partial =
      k.partial == nullptr ? nullptr : k.partial + static_cast<std::size_t>(r0) * k.stride + c0;
  Vector sums[group_rows<Lanes>][p_count];
  if (k.j0 == 0) {
    for (int r = 0; r < group_rows<Lanes>; ++r)
      for (int p = 0; p < p_count; ++p) sums[r][p] = Vector{};
  } else {
    for (int r = 0; r < group_rows<Lanes>; ++r)
      for (int p = 0; p < p_count; ++p) load(sums[r][p], partial + r * k.stride + p * width);
  }
  for (int j = k.j0; j < k.j1; ++j) {
    Vector x[p_count];
    for (int p = 0; p < p_count; ++p) load(x[p], columns + j * column_step + p * width);
    for (int r = 0; r < group_rows<Lanes>; ++r) {
      const float y = rows[j * row_step + r];
      for (int p = 0; p < p_count; ++p) add_squared_difference(sums[r][p], x[p], y);
    }
  }
  if (k.last) {
    hand_on<Lanes>(k, r0, c0, sums);
    return;
  }
  for (int r = 0; r < group_rows<Lanes>; ++r)
    for (int p = 0; p < p_count; ++p) store(partial + r * k.stride + p * width, sums[r][p]);
}

// Every group of the pair of blocks; when a block meets itself, only the groups that hold a
// pair row < column.
template <class Lanes>
void add_chunk(const Chunk& k) {
  for (int r = 0; r < k.row_count; r += group_rows<Lanes>) {
    std::size_t row_step = 0;
    const float* rows = k.table->values(k.row_first + r, row_step);
    for (int c = k.diagonal ? r / group * group : 0; c < k.column_count; c += group) {
      std::size_t column_step = 0;
      const float* columns = k.table->values(k.column_first + c, column_step);
      add_features<Lanes>(k, r, c, rows, row_step, columns, column_step);
    }
  }
}

}  // namespace
}  // namespace looeval::tile_kernel
