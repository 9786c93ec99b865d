/*
 * Computes squared-distance sums for one tile of sample pairs, a bounded run of features at a
 * time. TileTable arranges the samples in groups, left in place or copied; DistanceTile picks a
 * kernel once, and compute drives it over the features. With many features, partial sums pass from
 * one sweep to the next through partial_, so threads working at once need a DistanceTile each. The
 * sink supplies the bounds and goes to the kernel with each chunk.
 */
#include "looeval/distance_tile.hpp"

#include <algorithm>

#include "looeval/tile_kernel.hpp"

namespace looeval {
namespace {

constexpr int group = TileTable::group;
constexpr int group_rows = 8;       // the most rows per group of any kernel
constexpr int feature_chunk = 256;  // features per sweep, so a block stays in L2

}  // namespace

bool DistanceTile::supported(Kernel kernel) {
  switch (kernel) {
    case Kernel::avx512:
      return __builtin_cpu_supports("avx512f");
    case Kernel::avx2:
      return __builtin_cpu_supports("avx2");
    default:
      return true;
  }
}

// Resolves fastest to the widest kernel the processor supports; a kernel asked for by name is kept
// without asking supported().
DistanceTile::DistanceTile(Kernel kernel) : kernel_(kernel) {
  if (kernel_ == Kernel::fastest)
    kernel_ = supported(Kernel::avx512) ? Kernel::avx512
              : supported(Kernel::avx2) ? Kernel::avx2
                                        : Kernel::generic;
}

TileTable::TileTable(const float* by_gene, int samples, int features, bool packed,
                     common::ThreadPool* pool)
    : by_gene_(by_gene),
      samples_(samples),
      features_(features),
      in_place_(packed ? 0 : samples / group * group) {
  // With groups of 16 and 40 samples, in_place_ is 32 and one group is copied, 8 samples and 8 of
  // padding; packed copies all three groups.
  const int groups = (samples - in_place_ + group - 1) / group;
  const std::size_t group_size =
      static_cast<std::size_t>(group) * static_cast<std::size_t>(features);
  // Can start uninitialised, as copy_group writes every slot, padding included.
  copy_ = std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(groups) * group_size);
  // Each group writes only its own slice, so groups may be copied in parallel.
  const auto copy_group = [&](int g, int) {
    float* out = copy_.get() + static_cast<std::size_t>(g) * group_size;
    const int first = in_place_ + g * group;
    const int count = std::min(group, samples - first);
    for (int j = 0; j < features; ++j) {
      const float* row = by_gene + static_cast<std::size_t>(j) * samples + first;
      float* to = out + static_cast<std::size_t>(j) * group;
      // A last group's padding is 0.
      for (int l = 0; l < group; ++l) to[l] = l < count ? row[l] : 0.0f;
    }
  };
  if (pool != nullptr) {
    pool->run(groups, copy_group);
  } else {
    for (int g = 0; g < groups; ++g) copy_group(g, 0);
  }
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
  // A single sweep carries nothing over; several need room for every row's sums, with the rows
  // rounded up to whole kernel blocks.
  if (features > feature_chunk) {
    partial_.resize(static_cast<std::size_t>((row_count + group_rows - 1) / group_rows) *
                    group_rows * chunk.stride);
    chunk.partial = partial_.data();
  }
  // M = 0 takes one empty sweep: every sum is 0.
  for (int j0 = 0; j0 == 0 || j0 < features; j0 += feature_chunk) {
    chunk.j0 = j0;
    chunk.j1 = std::min(features, j0 + feature_chunk);
    // With 600 features the sweeps are [0, 256), [256, 512) and [512, 600), and only the third is
    // last.
    chunk.last = chunk.j1 == features;
    switch (kernel_) {
      case Kernel::avx512:
        tile_kernel::add_chunk_avx512(chunk);
        break;
      case Kernel::avx2:
        tile_kernel::add_chunk_avx2(chunk);
        break;
      default:
        tile_kernel::add_chunk_generic(chunk);
    }
  }
}

}  // namespace looeval
