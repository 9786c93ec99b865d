#include "number_parse.hpp"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace common {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// strtod/strtof on a NUL-terminated copy, for the forms from_chars does not take.
template <class T>
bool parse_real_with_strto(std::string_view token, T& value) {
  // strtod would skip leading white space; a token holds none.
  if (std::isspace(static_cast<unsigned char>(token[0]))) return false;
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

// from_chars drops the payload of "nan(...)"; strtod keeps it.
bool needs_strto(std::string_view token) {
  return token[0] == '+' || token.find('(') != std::string_view::npos;
}

bool has_hex_prefix(std::string_view token) {
  std::size_t i = (!token.empty() && (token[0] == '-' || token[0] == '+')) ? 1 : 0;
  return token.size() > i + 1 && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X');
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
