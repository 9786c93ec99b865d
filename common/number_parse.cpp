#include "common/number_parse.hpp"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace common {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// strtod/strtof on a NUL-terminated copy, for the forms from_chars does not take. A
// token reaching here starts with a sign, a digit, a point or an 'n', never white space for
// strtod to skip.
template <class T>
bool parse_real_with_strto(std::string_view token, T& value) {
  std::string copy(token);
  char* end = nullptr;
  T parsed;
  if constexpr (sizeof(T) == sizeof(float)) {
    parsed = std::strtof(copy.c_str(), &end);
  } else {
    parsed = std::strtod(copy.c_str(), &end);
  }
  if (end != copy.c_str() + copy.size()) return false;
  value = parsed;
  return true;
}

// from_chars takes no leading '+' and drops the payload of "nan(...)", which strtod keeps.
bool needs_strto(std::string_view token) {
  if (token[0] == '+') return true;
  const char first = token[0] == '-' && token.size() > 1 ? token[1] : token[0];
  return first == 'n' || first == 'N';
}

bool has_hex_prefix(std::string_view token) {
  std::size_t i = (token[0] == '-' || token[0] == '+') ? 1 : 0;
  return token.size() > i + 1 && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X');
}

// Eight ASCII digits at `text` as one number, or -1 when they are not all digits. The bytes
// are loaded as one little-endian word and combined pairwise (10, 100, 10000 at a time).
std::int64_t eight_digits(const char* text) {
  std::uint64_t word = 0;
  for (int k = 7; k >= 0; --k) word = word << 8 | static_cast<unsigned char>(text[k]);
  if (((word & 0xF0F0F0F0F0F0F0F0) | (((word + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) !=
      0x3333333333333333)
    return -1;
  word = (word & 0x0F0F0F0F0F0F0F0F) * 2561 >> 8;
  word = (word & 0x00FF00FF00FF00FF) * 6553601 >> 16;
  return static_cast<std::int64_t>((word & 0x0000FFFF0000FFFF) * 42949672960001 >> 32);
}

// Clinger's fast path for the commonest token, [-]digits[.digits] without an exponent: when
// the digits as an integer w are exact in a double (w <= 2^53) and so is 10^k for the k
// fractional digits (k <= 22), w / 10^k is one correctly rounded division of exact operands,
// which is the double nearest to the decimal. Returns false, leaving the token to the general
// path, for anything else.
bool parse_simple_decimal(std::string_view token, double& value) {
  static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int max_digits = 19;  // w stays below 10^19 < 2^64
  const char* p = token.data();
  const char* const end = p + token.size();
  const bool negative = *p == '-';
  if (negative) ++p;
  std::uint64_t w = 0;
  int digits = 0;
  for (; p < end && is_digit(*p); ++p) {
    if (++digits > max_digits) return false;
    w = w * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  int fraction = 0;
  if (p < end && *p == '.') {
    const char* const first = ++p;
    for (std::int64_t eight; end - p >= 8 && (eight = eight_digits(p)) >= 0; p += 8) {
      if ((digits += 8) > max_digits) return false;
      w = w * 100000000 + static_cast<std::uint64_t>(eight);
    }
    for (; p < end && is_digit(*p); ++p) {
      if (++digits > max_digits) return false;
      w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    fraction = static_cast<int>(p - first);
  }
  if (p != end || digits == 0 || w > (1ull << 53) || fraction > 22) return false;
  const double magnitude = static_cast<double>(w) / powers[fraction];
  value = negative ? -magnitude : magnitude;
  return true;
}

// The same for float, through the double d nearest to the decimal: rounding d to float gives
// the float nearest to the decimal unless d is exactly halfway between two floats (every
// such midpoint is a double, so the decimal and d lie on the same side of every other one).
// Such a tie is left to the general path, which rounds the decimal once.
bool parse_simple_decimal(std::string_view token, float& value) {
  double d;
  if (!parse_simple_decimal(token, d)) return false;
  // |d| is 0 or between 1e-22 and 2^53, where floats are normal: a float's last place is
  // 2^29 of a double's, so a midpoint has exactly bit 28 set among the low 29 bits of d.
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  if ((bits & 0x1FFFFFFF) == 0x10000000) return false;
  value = static_cast<float>(d);
  return true;
}

}  // namespace

bool parse_int32(std::string_view token, int& value) {
  if (!token.empty() && token[0] == '+') {
    token.remove_prefix(1);
    if (token.empty() || !is_digit(token[0])) return false;
  }
  const char* last = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data(), last, value);
  return ec == std::errc() && ptr == last;
}

template <class T>
bool parse_real(std::string_view token, T& value) {
  if (token.empty()) return false;
  if (parse_simple_decimal(token, value)) return true;
  if (needs_strto(token) || has_hex_prefix(token)) return parse_real_with_strto(token, value);
  const char* last = token.data() + token.size();
  T parsed;
  auto [ptr, ec] = std::from_chars(token.data(), last, parsed, std::chars_format::general);
  if (ec == std::errc::result_out_of_range && ptr == last)
    return parse_real_with_strto(token, value);
  if (ec != std::errc() || ptr != last) return false;
  value = parsed;
  return true;
}

template bool parse_real<float>(std::string_view, float&);
template bool parse_real<double>(std::string_view, double&);

}  // namespace common
