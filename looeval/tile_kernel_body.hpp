// The body of the tile kernel, included once per instruction set (tile_kernel_avx2.cpp,
// tile_kernel_generic.cpp) with `Lanes` saying how to turn comparisons into bits. Everything
// here has internal linkage, so that no copy built for AVX2 can stand in for another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "looeval/distance_step.hpp"
#include "looeval/tile_kernel.hpp"

namespace looeval::tile_kernel {
namespace {

// Eight floats; every lane is computed on its own, in the same order as a scalar loop, so
// vectorising across pairs changes no bit (contraction into FMA is off for the whole build).
typedef float lane8 __attribute__((vector_size(32)));

constexpr int group = 16;      // columns sharing each loaded row value: two lane8
constexpr int group_rows = 4;  // rows sharing each loaded group of columns

// Loads and stores of eight floats at any float address (memcpy: unaligned moves whatever
// the compiler assumes of a vector type's alignment; by reference, as the generic build passes
// no 32-byte vector in a register).
[[gnu::always_inline]] inline void load(lane8& value, const float* place) {
  std::memcpy(&value, place, sizeof value);
}
[[gnu::always_inline]] inline void store(float* place, const lane8& value) {
  std::memcpy(place, &value, sizeof value);
}
[[gnu::always_inline]] inline int smaller(int a, int b) {
  return a < b ? a : b;
}

// The pairs of a group whose sums are not above one of their bounds go to the sink one by
// one; the others cost a few vector comparisons.
template <class Lanes>
[[gnu::always_inline]] inline void hand_on(const Chunk& k, int r0, int c0, const lane8* low,
                                           const lane8* high) {
  const float* bounds = k.sum_bounds;
  const int row = k.row_first + r0;
  const int column = k.column_first + c0;
  lane8 column_low;
  lane8 column_high;
  load(column_low, bounds + column);
  load(column_high, bounds + column + 8);
  unsigned passing[group_rows];
  unsigned any = 0;
  for (int r = 0; r < group_rows; ++r) {
    const lane8 row_bound = lane8{} + bounds[row + r];
    passing[r] = Lanes::not_above(low[r], row_bound) | Lanes::not_above(low[r], column_low) |
                 (Lanes::not_above(high[r], row_bound) | Lanes::not_above(high[r], column_high))
                     << 8;
    any |= passing[r];
  }
  if (any == 0) return;
  // Only pairs within the blocks, and on the diagonal only row < column.
  const int rows = smaller(group_rows, k.row_count - r0);
  const int columns = smaller(group, k.column_count - c0);
  for (int r = 0; r < rows; ++r) {
    unsigned wanted = passing[r] & ((1u << columns) - 1);
    if (k.diagonal) {
      const int first = row + r + 1 - column;  // the first column beyond the row's own
      wanted &= first <= 0 ? ~0u : first >= group ? 0u : ~0u << first;
    }
    if (wanted == 0) continue;
    float sums[group];
    std::memcpy(sums, &low[r], sizeof low[r]);
    std::memcpy(sums + 8, &high[r], sizeof high[r]);
    for (; wanted != 0; wanted &= wanted - 1) {
      const int c = __builtin_ctz(wanted);
      k.sink->take(row + r, column + c, sums[c]);
    }
  }
}

// Adds the chunk's features, in order, to the sums of one group of rows and one of columns
// (as TileTable gives them: `rows` at the group's first row), kept in `partial` between
// chunks, and hands the finished sums on after the last chunk.
template <class Lanes>
[[gnu::always_inline]] inline void add_features(const Chunk& k, int r0, int c0, const float* rows,
                                                std::size_t row_step, const float* columns,
                                                std::size_t column_step) {
  // Without several chunks there is no buffer of partial sums (and no pointer into it).
  float* partial =
      k.partial == nullptr ? nullptr : k.partial + static_cast<std::size_t>(r0) * k.stride + c0;
  lane8 low[group_rows];
  lane8 high[group_rows];
  for (int r = 0; r < group_rows; ++r) {
    low[r] = lane8{};
    high[r] = lane8{};
    if (k.j0 > 0) {
      load(low[r], partial + r * k.stride);
      load(high[r], partial + r * k.stride + 8);
    }
  }
  for (int j = k.j0; j < k.j1; ++j) {
    lane8 x_low;
    lane8 x_high;
    load(x_low, columns + j * column_step);
    load(x_high, columns + j * column_step + 8);
    for (int r = 0; r < group_rows; ++r) {
      const float y = rows[j * row_step + r];
      add_squared_difference(low[r], x_low, y);
      add_squared_difference(high[r], x_high, y);
    }
  }
  if (k.last) {
    hand_on<Lanes>(k, r0, c0, low, high);
    return;
  }
  for (int r = 0; r < group_rows; ++r) {
    store(partial + r * k.stride, low[r]);
    store(partial + r * k.stride + 8, high[r]);
  }
}

// Every group of the pair of blocks; when a block meets itself, only the groups that hold a
// pair row < column.
template <class Lanes>
void add_chunk(const Chunk& k) {
  for (int r = 0; r < k.row_count; r += group_rows) {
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
