// The tile kernel for processors with AVX-512: a group of sixteen columns is one vector; built
// with -mavx512f and called only on them.
#include <immintrin.h>

#include "looeval/tile_kernel_body.hpp"

namespace looeval::tile_kernel {
namespace {

struct Avx512Lanes {
  typedef lane16 Vector;
  static constexpr int width = 16;
  static constexpr int rows = 8;
  // One bit per lane of `sums` not above `bounds` (a NaN is above nothing).
  static unsigned not_above(const Vector& sums, const Vector& bounds) {
    return _mm512_cmp_ps_mask(sums, bounds, _CMP_NGT_UQ);
  }
};

}  // namespace

void add_chunk_avx512(const Chunk& chunk) {
  add_chunk<Avx512Lanes>(chunk);
}

}  // namespace looeval::tile_kernel
