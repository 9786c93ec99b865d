// select_nth for processors with AVX-512: eight keys compared at once and each side's keys
// packed together by a compress, so a partition costs about one step per eight keys. Built
// with -mavx512f and called only on them.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "looeval/select_keys.hpp"

namespace looeval {
namespace {

constexpr int small_range = 16;  // ranked directly: two vectors

unsigned lane_mask(int lanes) {
  return (1u << lanes) - 1;
}

// Sorts keys[0..n) (n <= 16, distinct) by ranking each key among all of them: a key's rank is
// the count of keys below it, and it goes to that place.
void rank_sort(std::uint64_t* keys, int n) {
  const __m512i none = _mm512_set1_epi64(static_cast<long long>(
      std::numeric_limits<std::uint64_t>::max()));  // above any key: a square root's bits
  const int first = std::min(n, 8);
  const __m512i a = _mm512_mask_loadu_epi64(none, static_cast<__mmask8>(lane_mask(first)), keys);
  const __m512i b =
      _mm512_mask_loadu_epi64(none, static_cast<__mmask8>(lane_mask(n - first)), keys + first);
  std::uint64_t sorted[small_range];
  for (int i = 0; i < n; ++i) {
    const __m512i key = _mm512_set1_epi64(static_cast<long long>(keys[i]));
    const int rank = std::popcount(static_cast<unsigned>(_mm512_cmplt_epu64_mask(a, key))) +
                     std::popcount(static_cast<unsigned>(_mm512_cmplt_epu64_mask(b, key)));
    sorted[rank] = keys[i];
  }
  std::copy(sorted, sorted + n, keys);
}

}  // namespace

bool select_nth_wide_supported() {
  return __builtin_cpu_supports("avx512f");
}

void select_nth_wide(std::uint64_t* keys, int count, int nth, std::vector<std::uint64_t>& spare) {
  spare.resize(static_cast<std::size_t>(count) + 8);
  std::uint64_t* const out = spare.data();
  int low = 0;
  int high = count;
  while (high - low > small_range) {
    // The median of three: at least one key on each side of it, so both sides shrink.
    const std::uint64_t a = keys[low];
    const std::uint64_t b = keys[low + (high - low) / 2];
    const std::uint64_t c = keys[high - 1];
    const std::uint64_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
    const __m512i split = _mm512_set1_epi64(static_cast<long long>(pivot));
    // The keys below go back in place from `low` (never past what was read), the others to
    // `out`, to follow them.
    int less = low;
    int more = 0;
    int i = low;
    for (; i + 8 <= high; i += 8) {
      const __m512i v = _mm512_loadu_si512(keys + i);
      const __mmask8 below = _mm512_cmplt_epu64_mask(v, split);
      _mm512_storeu_si512(keys + less, _mm512_maskz_compress_epi64(below, v));
      _mm512_storeu_si512(out + more, _mm512_maskz_compress_epi64(~below, v));
      const int n = std::popcount(static_cast<unsigned>(below));
      less += n;
      more += 8 - n;
    }
    if (i < high) {
      const auto in = static_cast<__mmask8>(lane_mask(high - i));
      const __m512i v = _mm512_maskz_loadu_epi64(in, keys + i);
      const auto below = static_cast<__mmask8>(_mm512_cmplt_epu64_mask(v, split) & in);
      const int n = std::popcount(static_cast<unsigned>(below));
      _mm512_mask_storeu_epi64(keys + less, static_cast<__mmask8>(lane_mask(n)),
                               _mm512_maskz_compress_epi64(below, v));
      _mm512_storeu_si512(out + more,
                          _mm512_maskz_compress_epi64(static_cast<__mmask8>(~below & in), v));
      less += n;
      more += high - i - n;
    }
    std::copy(out, out + more, keys + less);
    if (nth < less) {
      high = less;
    } else {
      low = less;
    }
  }
  rank_sort(keys + low, high - low);
}

}  // namespace looeval
