// The tile kernel for any x86-64 processor.
#include "looeval/tile_kernel_body.hpp"

namespace looeval::tile_kernel {
namespace {

struct GenericLanes {
  typedef lane8 Vector;
  static constexpr int width = 8;
  static constexpr int rows = 4;
  // One bit per lane of `sums` not above `bounds` (a NaN is above nothing).
  static unsigned not_above(const Vector& sums, const Vector& bounds) {
    unsigned bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<unsigned>(!(sums[i] > bounds[i])) << i;
    return bits;
  }
};

}  // namespace

void add_chunk_generic(const Chunk& chunk) {
  add_chunk<GenericLanes>(chunk);
}

}  // namespace looeval::tile_kernel
