#include "common/table/text_scan.hpp"

#include "common/table/block_masks_avx2.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace common {

// Eight bytes at a time: every separator is below 0x21, and the borrow trick flags every byte
// below 0x21 (and, through a borrow, at most some '!' bytes after one, so the first flagged
// byte is always a true one). A control character below 0x21 that is not a separator belongs
// to the token, and the scan goes on after it.
const char* token_end(const char* text, const char* end) {
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  while (end - text >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text, 8);
    const std::uint64_t below = (word - 0x21 * ones) & ~word & highs;
    if (below == 0) {
      text += 8;
      continue;
    }
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(below)
                                                               : std::countl_zero(below);
    text += bit / 8;
    if (is_separator(*text)) return text;
    ++text;
  }
  while (text < end && !is_separator(*text)) ++text;
  return text;
}

BlockMasks block_masks(const char* text) {
  BlockMasks masks{};
#if defined(__SSE2__)
  // A byte b lies in [low, low + span] when (b - low), as an unsigned byte, is its own minimum
  // with span.
  const auto within = [](__m128i bytes, char low, char span) {
    const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
    return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(span)), shifted);
  };
  const auto bits = [](__m128i flags, int k) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(flags))) << (16 * k);
  };
  for (int k = 0; k < 4; ++k) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * k));
    masks.separators |= bits(
        _mm_or_si128(within(bytes, '\t', '\r' - '\t'), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))),
        k);
    masks.digits |= bits(within(bytes, '0', 9), k);
    masks.points |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')), k);
    masks.minus |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')), k);
  }
#else
  for (int k = 0; k < 64; ++k) {
    const char c = text[k];
    const std::uint64_t bit = std::uint64_t{1} << k;
    if (is_separator(c)) masks.separators |= bit;
    if (c >= '0' && c <= '9') masks.digits |= bit;
    if (c == '.') masks.points |= bit;
    if (c == '-') masks.minus |= bit;
  }
#endif
  return masks;
}

bool processor_has_avx2() {
#if defined(__x86_64__)
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
#else
  return false;
#endif
}

// Branch-free over blocks of bytes, so that the compiler can keep many bytes in flight.
std::size_t count_token_starts_portably(const char* begin, const char* end, bool after_separator) {
  std::size_t count = 0;
  unsigned char previous = after_separator ? 1 : 0;
  constexpr std::ptrdiff_t block = 256;
  while (end - begin >= block) {
    unsigned char starts = 0;  // at most 128 starts in a block of 256 bytes
    unsigned char separators[block];
    for (std::ptrdiff_t k = 0; k < block; ++k) separators[k] = is_separator(begin[k]) ? 1 : 0;
    starts += static_cast<unsigned char>((separators[0] ^ 1) & previous);
    for (std::ptrdiff_t k = 1; k < block; ++k)
      starts += static_cast<unsigned char>((separators[k] ^ 1) & separators[k - 1]);
    count += starts;
    previous = separators[block - 1];
    begin += block;
  }
  for (; begin < end; ++begin) {
    const unsigned char separator = is_separator(*begin) ? 1 : 0;
    count += (separator ^ 1) & previous;
    previous = separator;
  }
  return count;
}

namespace {

#if defined(__x86_64__)
// 64 bytes at a time from their separator mask: a start is a byte inside a token after one
// that is not.
__attribute__((target("avx2"))) std::size_t count_token_starts_avx2(const char* begin,
                                                                    const char* end,
                                                                    bool after_separator) {
  std::size_t count = 0;
  std::uint64_t before = after_separator ? 0 : 1;  // whether the byte before is inside a token
  for (; end - begin >= 64; begin += 64) {
    const std::uint64_t inside = ~avx2::separator_mask(begin);
    count += static_cast<std::size_t>(std::popcount(inside & ~((inside << 1) | before)));
    before = inside >> 63;
  }
  return count + count_token_starts_portably(begin, end, before == 0);
}
#endif

}  // namespace

std::size_t count_token_starts(const char* begin, const char* end, bool after_separator) {
#if defined(__x86_64__)
  if (processor_has_avx2()) return count_token_starts_avx2(begin, end, after_separator);
#endif
  return count_token_starts_portably(begin, end, after_separator);
}

}  // namespace common
