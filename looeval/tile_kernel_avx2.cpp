// The tile kernel for processors with AVX2; built with -mavx2 and called only on them.
#include <immintrin.h>

#include "looeval/tile_kernel_body.hpp"

namespace looeval::tile_kernel {
namespace {

struct Avx2Lanes {
  typedef lane8 Vector;
  static constexpr int width = 8;
  static constexpr int rows = 4;
  // One bit per lane of `sums` not above `bounds` (a NaN is above nothing).
  static unsigned not_above(const Vector& sums, const Vector& bounds) {
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(sums, bounds, _CMP_NGT_UQ)));
  }
};

}  // namespace

void add_chunk_avx2(const Chunk& chunk) {
  add_chunk<Avx2Lanes>(chunk);
}

}  // namespace looeval::tile_kernel
