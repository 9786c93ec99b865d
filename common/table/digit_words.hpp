// Decimal digits eight at a time in a 64-bit word, for the number parser's quick paths.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace common {

// Eight text bytes as one word, the first in the lowest byte.
inline std::uint64_t load_word(const char* text) {
  std::uint64_t word;
  std::memcpy(&word, text, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The eight digits of a word of digit values (each byte 0 to 9, the first the most
// significant) as one number, combined pairwise (10, 100, 10000 at a time).
inline std::uint64_t combine_digits(std::uint64_t word) {
  word = (word & 0x0F0F0F0F0F0F0F0F) * 2561 >> 8;
  word = (word & 0x00FF00FF00FF00FF) * 6553601 >> 16;
  return (word & 0x0000FFFF0000FFFF) * 42949672960001 >> 32;
}

// The first `count` (0 to 8) digit values of `values` (the first in the lowest byte) as one
// number: moved to the top bytes, the bytes below them zeros, leading zeros of the number.
inline std::uint64_t leading_digits(std::uint64_t values, int count) {
  return count == 0 ? 0 : combine_digits(values << (64 - 8 * count));
}

}  // namespace common
