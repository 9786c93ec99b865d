#include "common/table/text_scan.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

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

// Branch-free over blocks of bytes, so that the compiler can keep many bytes in flight.
std::size_t count_token_starts(const char* begin, const char* end, bool after_separator) {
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

}  // namespace common
