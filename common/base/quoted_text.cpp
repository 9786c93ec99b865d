/*
 * Builds a bounded, escaped copy of input text for messages, one byte at a time.
 */
#include "common/base/quoted_text.hpp"

namespace common {

std::string quoted(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  constexpr std::size_t limit = 40;
  const std::string_view shown = text.substr(0, limit);
  std::string out;
  // Worst case: 40 bytes at four characters each, two quotes and three dots, 165 in all.
  out.reserve(4 * shown.size() + 5);  // built once: bad input is common where tables are screened
  out += '\'';
  for (const char byte : shown) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\t') {
      out += "\\t";
    } else if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
      out += byte;
    } else {
      // Byte 0x1b becomes \x1b; with no terminator, sizeof is exactly 4.
      const char escape[] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
      out.append(escape, sizeof escape);
    }
  }
  if (text.size() > limit) out += "...";
  out += '\'';
  return out;
}

}  // namespace common
