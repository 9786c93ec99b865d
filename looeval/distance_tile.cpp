#include "looeval/distance_tile.hpp"

#include <algorithm>

#include "looeval/tile_kernel.hpp"

namespace looeval {
namespace {

constexpr int group = TileTable::group;
constexpr int group_rows = 4;       // the kernel's rows per group
constexpr int feature_chunk = 256;  // features per sweep, so a block stays in L2

}  // namespace

DistanceTile::DistanceTile(Kernel kernel)
    : avx2_(kernel == Kernel::fastest && __builtin_cpu_supports("avx2")) {}

TileTable::TileTable(const float* by_gene, int samples, int features)
    : by_gene_(by_gene),
      samples_(samples),
      features_(features),
      whole_(samples / group * group),
      tail_(whole_ < samples ? static_cast<std::size_t>(features) * group : 0, 0.0f) {
  for (int j = 0; j < features && whole_ < samples; ++j)
    std::copy(by_gene + static_cast<std::size_t>(j) * samples + whole_,
              by_gene + static_cast<std::size_t>(j + 1) * samples,
              tail_.begin() + static_cast<std::ptrdiff_t>(j) * group);
}

const float* TileTable::values(int sample, std::size_t& feature_step) const {
  if (sample < whole_) {
    feature_step = static_cast<std::size_t>(samples_);
    return by_gene_ + sample;
  }
  feature_step = group;
  return tail_.data() + (sample - whole_);
}

void DistanceTile::compute(const TileTable& table, int row_first, int row_count, int column_first,
                           int column_count, PairSink& sink) {
  const int features = table.features();
  tile_kernel::Chunk chunk{};
  chunk.table = &table;
  chunk.row_first = row_first;
  chunk.row_count = row_count;
  chunk.column_first = column_first;
  chunk.column_count = column_count;
  chunk.diagonal = row_first == column_first && row_count == column_count;
  chunk.stride = static_cast<std::size_t>((column_count + group - 1) / group) * group;
  chunk.sum_bounds = sink.sum_bounds();
  chunk.sink = &sink;
  if (features > feature_chunk) {
    partial_.resize(static_cast<std::size_t>((row_count + group_rows - 1) / group_rows) *
                    group_rows * chunk.stride);
    chunk.partial = partial_.data();
  }
  // M = 0 takes one empty sweep: every sum is 0.
  for (int j0 = 0; j0 == 0 || j0 < features; j0 += feature_chunk) {
    chunk.j0 = j0;
    chunk.j1 = std::min(features, j0 + feature_chunk);
    chunk.last = chunk.j1 == features;
    if (avx2_) {
      tile_kernel::add_chunk_avx2(chunk);
    } else {
      tile_kernel::add_chunk_generic(chunk);
    }
  }
}

}  // namespace looeval
