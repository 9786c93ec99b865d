#include "common/table/number_parse.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "common/table/decimal_value.hpp"
#include "common/table/digit_words.hpp"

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

// Eight ASCII digits at `text` as one number, or -1 when they are not all digits.
std::int64_t eight_digits(const char* text) {
  const std::uint64_t word = load_word(text);
  if (((word & 0xF0F0F0F0F0F0F0F0) | (((word + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) !=
      0x3333333333333333)
    return -1;
  return static_cast<std::int64_t>(combine_digits(word & 0x0F0F0F0F0F0F0F0F));
}

// The run of ASCII digits that starts a word of text bytes: its length (0 to 8) and, when it is
// shorter than 8, its value. With the bytes xor '0', a digit is a byte below 10; a byte above 9
// either has its high bit set or sets it when 0x76 is added (a carry out of such a byte only
// disturbs the bytes after it), so the lowest flagged byte is the first that is no digit.
struct DigitRun {
  int length;
  std::uint64_t value;
};

DigitRun digit_run(std::uint64_t word) {
  const std::uint64_t values = word ^ 0x3030303030303030;
  const std::uint64_t others = ((values + 0x7676767676767676) | values) & 0x8080808080808080;
  if (others == 0) return {8, 0};
  const int length = std::countr_zero(others) / 8;
  if (length == 0) return {0, 0};
  // The run's digits move to the top bytes, below them zeros: leading zeros of the number.
  return {length, combine_digits(values << (64 - 8 * length))};
}

// The commonest token, [-]digits[.digits] without an exponent, as the integer w of its digits
// and the count k of its fractional digits: the longest such prefix of [p, end), or a null
// `stop` when that prefix is empty or beyond what the fast paths below take (w must stay
// within 64 bits, so at most 19 digits).
struct SimpleDecimal {
  const char* stop = nullptr;
  std::uint64_t w = 0;
  int fraction = 0;
  bool negative = false;
};

[[gnu::always_inline]] inline SimpleDecimal scan_simple_decimal(const char* p,
                                                                const char* const end) {
  static constexpr std::uint64_t scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  constexpr int max_digits = 19;
  SimpleDecimal decimal;
  if (p == end) return decimal;
  decimal.negative = *p == '-';
  if (decimal.negative) ++p;
  // Whole and fractional parts of up to 7 digits each, the commonest case, a word at a time
  // (w stays below 10^14). Anything else goes digit by digit below.
  if (end - p >= 16) {
    const DigitRun whole = digit_run(load_word(p));
    if (whole.length < 8) {
      const char* after = p + whole.length;
      if (*after == '.') {
        const DigitRun fraction = digit_run(load_word(after + 1));
        if (fraction.length < 8 && whole.length + fraction.length > 0) {
          decimal.w = whole.value * scales[fraction.length] + fraction.value;
          decimal.fraction = fraction.length;
          decimal.stop = after + 1 + fraction.length;
          return decimal;
        }
      } else if (whole.length > 0) {
        decimal.w = whole.value;
        decimal.stop = after;
        return decimal;
      }
    }
  }
  std::uint64_t w = 0;
  int digits = 0;
  for (; p < end && is_digit(*p); ++p) {
    if (++digits > max_digits) return decimal;
    w = w * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  int fraction = 0;
  if (p < end && *p == '.') {
    const char* const first = ++p;
    for (std::int64_t eight; end - p >= 8 && (eight = eight_digits(p)) >= 0; p += 8) {
      if ((digits += 8) > max_digits) return decimal;
      w = w * 100000000 + static_cast<std::uint64_t>(eight);
    }
    for (; p < end && is_digit(*p); ++p) {
      if (++digits > max_digits) return decimal;
      w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    fraction = static_cast<int>(p - first);
  }
  if (digits == 0) return decimal;
  decimal.w = w;
  decimal.fraction = fraction;
  decimal.stop = p;
  return decimal;
}

template <class T>
const char* simple_decimal_prefix(const char* p, const char* end, T& value) {
  const SimpleDecimal decimal = scan_simple_decimal(p, end);
  if (decimal.stop == nullptr ||
      !decimal_value(decimal.w, decimal.fraction, decimal.negative, value))
    return nullptr;
  return decimal.stop;
}

template <class T>
bool parse_simple_decimal(std::string_view token, T& value) {
  const char* end = token.data() + token.size();
  return simple_decimal_prefix(token.data(), end, value) == end;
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

template <class T>
const char* parse_real_prefix(const char* text, const char* end, T& value) {
  return simple_decimal_prefix(text, end, value);
}

template bool parse_real<float>(std::string_view, float&);
template bool parse_real<double>(std::string_view, double&);
template const char* parse_real_prefix<float>(const char*, const char*, float&);
template const char* parse_real_prefix<double>(const char*, const char*, double&);

}  // namespace common
