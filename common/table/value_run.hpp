// Reading a run of real values from table text a block of 64 bytes at a time. The block's
// masks (common/table/text_scan.hpp) give every token's start and end at once, so finding the
// next token never waits for the number before it and the processor works on several numbers
// at a time. The commonest tokens, [-]digits[.digits], are read from the masks and the digits'
// words, with the conversion of parse_real_prefix's quick path (common/table/decimal_value.hpp),
// so they get the same bits; any other token is read by the caller's general reading, within
// the run (its place known from the masks) or, when even that refuses it, after the run.
//
// parse_value_run works on any processor; parse_value_run_avx2, for processors with AVX2 (and
// so SSE4.1), finds the masks 32 bytes at a time and gathers a token's digits by one shuffle.
// processor_has_avx2() (common/table/text_scan.hpp) says which one the processor can run. The tests
// compare both with reading every token by parse_real.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "common/table/block_masks_avx2.hpp"
#include "common/table/decimal_value.hpp"
#include "common/table/digit_words.hpp"
#include "common/table/text_scan.hpp"

namespace common {

// The bytes a run may look at from a block's start: the block, and 16 bytes from its last
// token's first digit.
inline constexpr std::ptrdiff_t value_run_reach = 64 + 16;

// Where the parts of the token [start, stop) of a block lie, when it is [-]digits[.digits]
// with at most one point and at most `most_digits` digits, at least one.
struct TokenParts {
  bool simple = false;
  bool negative = false;
  int first = 0;  // after the sign
  int point = 0;  // the point, or stop when there is none
  int digits = 0;
  int fraction = 0;  // digits after the point
};

[[gnu::always_inline]] inline TokenParts token_parts(const BlockMasks& masks, int start, int stop,
                                                     int most_digits) {
  TokenParts parts;
  parts.negative = ((masks.minus >> start) & 1) != 0;
  parts.first = start + (parts.negative ? 1 : 0);
  // The token's bytes after the sign that are no digit: none, or one point.
  const std::uint64_t body = (std::uint64_t{1} << stop) - (std::uint64_t{1} << parts.first);
  const std::uint64_t others = body & ~masks.digits;
  if ((others & ~masks.points) != 0 || (others & (others - 1)) != 0) return parts;
  const bool has_point = others != 0;
  parts.point = has_point ? std::countr_zero(others) : stop;
  parts.digits = stop - parts.first - (has_point ? 1 : 0);
  parts.fraction = has_point ? stop - parts.point - 1 : 0;
  parts.simple = parts.digits > 0 && parts.digits <= most_digits;
  return parts;
}

// The token [start, stop) of the block at `p` as a value, when it is [-]digits[.digits] with at
// most eight digits on either side of the point, and decimal_value takes it.
template <class T>
[[gnu::always_inline]] inline bool block_token_value(const char* p, const BlockMasks& masks,
                                                     int start, int stop, T& value) {
  const TokenParts parts = token_parts(masks, start, stop, 16);
  const int whole = parts.point - parts.first;
  if (!parts.simple || whole > 8 || parts.fraction > 8) return false;
  static constexpr std::uint64_t scales[] = {1,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};
  const std::uint64_t w =
      leading_digits(load_word(p + parts.first) ^ 0x3030303030303030, whole) *
          scales[parts.fraction] +
      leading_digits(load_word(p + parts.point + 1) ^ 0x3030303030303030, parts.fraction);
  return decimal_value(w, parts.fraction, parts.negative, value);
}

// Reads up to `count` values from `cursor` on into out[0...], calling taken(k, token, after)
// for each value out[k] it reads; Tokens gives the blocks' masks and the tokens' values, and
// other(token, after, out[k]) reads a token that Tokens does not (true when it did). Stops
// before a token that neither reads, a token that does not end within its block, and where
// fewer than value_run_reach bytes are left before `end`. The byte before `cursor` must be a
// separator (or none). Advances `cursor` to where it stopped: a separator, or the start of the
// token left.
template <class Tokens, class T, class Taken, class Other>
[[gnu::always_inline]] inline std::uint64_t value_run(const char*& cursor, const char* const end,
                                                      T* out, const std::uint64_t count,
                                                      Taken& taken, Other& other) {
  const char* p = cursor;
  std::uint64_t k = 0;
  while (k < count && end - p >= value_run_reach) {
    const BlockMasks masks = Tokens::masks(p);
    const std::uint64_t inside = ~masks.separators;
    // Bit -1 counts as a separator, so a token at byte 0 starts there.
    std::uint64_t starts = inside & ~(inside << 1);
    std::uint64_t stops = masks.separators & (inside << 1);
    const char* next = p + 64;
    bool done = false;
    while (starts != 0) {
      const int start = std::countr_zero(starts);
      if (stops == 0) {
        // The token goes on past the block: the next block starts with it, unless it fills
        // this one.
        next = p + start;
        done = start == 0;
        break;
      }
      const int stop = std::countr_zero(stops);
      if (!Tokens::value(p, masks, start, stop, out[k]) && !other(p + start, p + stop, out[k])) {
        next = p + start;
        done = true;
        break;
      }
      taken(k, p + start, p + stop);
      starts &= starts - 1;
      stops &= stops - 1;
      if (++k == count) {
        next = p + stop;
        done = true;
        break;
      }
    }
    p = next;
    if (done) break;
  }
  cursor = p;
  return k;
}

struct PlainTokens {
  static BlockMasks masks(const char* p) { return block_masks(p); }
  template <class T>
  static bool value(const char* p, const BlockMasks& masks, int start, int stop, T& value) {
    return block_token_value(p, masks, start, stop, value);
  }
};

template <class T, class Taken, class Other>
std::uint64_t parse_value_run(const char*& cursor, const char* end, T* out, std::uint64_t count,
                              Taken&& taken, Other&& other) {
  return value_run<PlainTokens>(cursor, end, out, count, taken, other);
}

#if defined(__x86_64__)
// For each count of digits before the point and of digits in all (up to 15), the shuffle that
// gathers the digits past the point, right-aligned in 16 lanes, zeros before them.
struct DigitGathers {
  alignas(16) unsigned char order[16][16][16];  // [digits before the point][digits][lane]
  constexpr DigitGathers() : order{} {
    for (int whole = 0; whole < 16; ++whole)
      for (int digits = 0; digits < 16; ++digits)
        for (int lane = 0; lane < 16; ++lane) {
          const int digit = lane - (16 - digits);
          order[whole][digits][lane] = static_cast<unsigned char>(digit < 0       ? 0x80
                                                                  : digit < whole ? digit
                                                                                  : digit + 1);
        }
  }
};
inline constexpr DigitGathers digit_gathers{};

struct Avx2Tokens {
  // Not always_inline (which the run's own code, without the target, may not take): inlined
  // once the run is inlined into parse_value_run_avx2.
  __attribute__((target("avx2"))) static BlockMasks masks(const char* p) {
    return avx2::block_masks(p);
  }

  // The digits gathered by one shuffle and combined in pairs, fours and eights by
  // multiply-adds: up to 15 digits, so that the token after its sign fits one 16-byte load.
  template <class T>
  __attribute__((target("avx2"))) static bool value(const char* p, const BlockMasks& masks,
                                                    int start, int stop, T& value) {
    const TokenParts parts = token_parts(masks, start, stop, 15);
    if (!parts.simple) return false;
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + parts.first));
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(
        digit_gathers.order[parts.point - parts.first][parts.digits]));
    const __m128i gathered = _mm_shuffle_epi8(_mm_sub_epi8(text, _mm_set1_epi8('0')), order);
    const __m128i pairs = _mm_maddubs_epi16(gathered, _mm_set1_epi16(0x010a));  // 10, 1
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));    // 100, 1
    const __m128i eights =
        _mm_madd_epi16(_mm_packus_epi32(fours, fours), _mm_set1_epi32(0x00012710));  // 10^4, 1
    const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    const std::uint64_t w = (both & 0xffffffff) * 100000000 + (both >> 32);
    return decimal_value(w, parts.fraction, parts.negative, value);
  }
};

template <class T, class Taken, class Other>
__attribute__((target("avx2"))) std::uint64_t parse_value_run_avx2(const char*& cursor,
                                                                   const char* end, T* out,
                                                                   std::uint64_t count,
                                                                   Taken&& taken, Other&& other) {
  return value_run<Avx2Tokens>(cursor, end, out, count, taken, other);
}

#endif

}  // namespace common
