// The masks of a 64-byte block of text (common/table/text_scan.hpp) with AVX2, 32 bytes an
// instruction, for code built for processors that have it (target "avx2"; see
// processor_has_avx2()).
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "common/table/text_scan.hpp"

namespace common::avx2 {

// A byte b lies in [low, low + span] when (b - low), as an unsigned byte, is its own minimum
// with span.
__attribute__((target("avx2"), always_inline)) inline __m256i within(__m256i bytes, char low,
                                                                     char span) {
  const __m256i shifted = _mm256_sub_epi8(bytes, _mm256_set1_epi8(low));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, _mm256_set1_epi8(span)), shifted);
}

__attribute__((target("avx2"), always_inline)) inline __m256i equal(__m256i bytes, char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

__attribute__((target("avx2"), always_inline)) inline __m256i separator(__m256i bytes) {
  return _mm256_or_si256(within(bytes, '\t', '\r' - '\t'), equal(bytes, ' '));
}

__attribute__((target("avx2"), always_inline)) inline std::uint64_t bits(__m256i low,
                                                                         __m256i high) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(low))) |
         static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(high))) << 32;
}

__attribute__((target("avx2"), always_inline)) inline __m256i load(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"), always_inline)) inline std::uint64_t separator_mask(const char* p) {
  return bits(separator(load(p)), separator(load(p + 32)));
}

__attribute__((target("avx2"), always_inline)) inline BlockMasks block_masks(const char* p) {
  const __m256i low = load(p), high = load(p + 32);
  return {bits(separator(low), separator(high)), bits(within(low, '0', 9), within(high, '0', 9)),
          bits(equal(low, '.'), equal(high, '.')), bits(equal(low, '-'), equal(high, '-'))};
}

}  // namespace common::avx2
#endif
