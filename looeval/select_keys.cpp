#include "looeval/select_keys.hpp"

#include <algorithm>

namespace looeval {

// A quickselect whose partition writes each key to both sides of `spare` and moves on one of
// them: no branch on the data (its comparisons go either way at random) and no chain through
// memory, which in place would cost several times more.
void select_nth_plain(std::uint64_t* keys, int count, int nth, std::vector<std::uint64_t>& spare) {
  spare.resize(static_cast<std::size_t>(count));
  std::uint64_t* const out = spare.data();
  int low = 0;
  int high = count;
  while (high - low > 32) {
    // The median of three: at least one key on each side of it, so both sides shrink.
    const std::uint64_t a = keys[low];
    const std::uint64_t b = keys[low + (high - low) / 2];
    const std::uint64_t c = keys[high - 1];
    const std::uint64_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
    int less = 0;
    int more = 0;
    for (int i = low; i < high; ++i) {
      const std::uint64_t key = keys[i];
      const bool below = key < pivot;
      out[less] = key;
      out[count - 1 - more] = key;
      less += below;
      more += !below;
    }
    std::copy(out, out + less, keys + low);
    std::copy(out + count - more, out + count, keys + low + less);
    if (nth < low + less) {
      high = low + less;
    } else {
      low += less;
    }
  }
  std::sort(keys + low, keys + high);
}

void select_nth(std::uint64_t* keys, int count, int nth, std::vector<std::uint64_t>& spare) {
  static const bool wide = select_nth_wide_supported();
  if (wide) {
    select_nth_wide(keys, count, nth, spare);
  } else {
    select_nth_plain(keys, count, nth, spare);
  }
}

}  // namespace looeval
