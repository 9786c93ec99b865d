/*
 * Copies text into markup in one pass from left to right. append_escaped asks utf8_sequence_length
 * at each position what starts there: valid multi-byte sequences are copied whole, invalid bytes
 * are replaced, and single bytes go through a switch. The text and attribute forms differ only in
 * the flag that turns quotes into entities.
 */
#include "svg/escape.hpp"

#include <cstddef>

namespace svg {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence starting at text[at], or 0 when it is not one
// (overlong forms, surrogates and values above U+10FFFF are not valid).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned long value = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong forms of values below 0x80, so
  // two-byte sequences need no range check later.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end when the text stops inside
  // a sequence.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (byte(at + i) & 0x3Fu);
  }
  // ED A0 80 decodes to 0xD800, a surrogate, and E0 80 80 to 0, which is overlong; both return 0.
  if (length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) return 0;
  if (length == 4 && (value < 0x10000 || value > 0x10FFFF)) return 0;
  return length;
}

void append_escaped(std::string& out, std::string_view text, bool attribute) {
  out.reserve(out.size() + text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const std::size_t length = utf8_sequence_length(text, at);
    if (length == 0) {
      out += replacement;
      // Only one byte is skipped, so E2 followed by 'A' gives U+FFFD and then the 'A' itself.
      ++at;
      continue;
    }
    if (length > 1) {
      out.append(text, at, length);
      at += length;
      continue;
    }
    ++at;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        if (attribute)
          out += "&quot;";
        else
          out += c;
        break;
      case '\'':
        if (attribute)
          out += "&#39;";
        else
          out += c;
        break;
      default:
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
            c == 0x7F)
          out += replacement;
        else
          out += c;
    }
  }
}

}  // namespace

void append_escaped_text(std::string& out, std::string_view text) {
  append_escaped(out, text, false);
}

void append_escaped_attribute(std::string& out, std::string_view text) {
  append_escaped(out, text, true);
}

std::string escape_text(std::string_view text) {
  std::string out;
  append_escaped_text(out, text);
  return out;
}

std::string escape_attribute(std::string_view text) {
  std::string out;
  append_escaped_attribute(out, text);
  return out;
}

}  // namespace svg
