// Finding the tokens of table text: maximal runs of bytes other than the C white-space
// characters (blank, tab, line feed, vertical tab, form feed, carriage return).
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

// The longest token a table may hold. A count or a real number never needs more than a few
// hundred bytes (a double is exact in 767 significant digits); longer tokens are refused, so
// that an input of one endless token (/dev/zero, a compressed bomb of digits) ends with an
// error instead of filling memory.
inline constexpr std::size_t max_token_bytes = 4096;

inline bool is_separator(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == ' ' || static_cast<unsigned char>(byte - '\t') <= '\r' - '\t';
}

// The first separator in [text, end), or end.
const char* token_end(const char* text, const char* end);

// The first byte in [text, end) that is not a separator, or end.
inline const char* skip_separators(const char* text, const char* end) {
  while (text < end && is_separator(*text)) ++text;
  return text;
}

// What the 64 bytes at `text` hold, byte k as bit k of each mask.
struct BlockMasks {
  std::uint64_t separators;
  std::uint64_t digits;  // '0' to '9'
  std::uint64_t points;  // '.'
  std::uint64_t minus;   // '-'
};
BlockMasks block_masks(const char* text);

// Whether the processor has AVX2, for the scans and runs of values built for it.
bool processor_has_avx2();

// How many tokens start in [begin, end): bytes that are no separator and follow a separator,
// or begin itself when `after_separator`.
std::size_t count_token_starts(const char* begin, const char* end, bool after_separator);
// The same without AVX2, as processors without it count (here for the tests).
std::size_t count_token_starts_portably(const char* begin, const char* end, bool after_separator);

}  // namespace common
