// The arithmetic of DistanceTile, built three times: for AVX-512, for AVX2 and for any x86-64
// processor.
#pragma once

#include <cstddef>

#include "looeval/distance_tile.hpp"

namespace looeval::tile_kernel {

// One sweep of a pair of blocks over features j0..j1-1.
struct Chunk {
  const TileTable* table;
  int row_first;  // multiples of 16
  int row_count;
  int column_first;
  int column_count;
  bool diagonal;  // a block meets itself: only row < column
  int j0;
  int j1;
  bool last;       // hand the finished sums on
  float* partial;  // the sums between chunks, rows of `stride`
  std::size_t stride;
  const float* sum_bounds;  // the sink's
  PairSink* sink;
};

void add_chunk_avx512(const Chunk& chunk);
void add_chunk_avx2(const Chunk& chunk);
void add_chunk_generic(const Chunk& chunk);

}  // namespace looeval::tile_kernel
