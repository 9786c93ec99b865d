// How the C library reads a whole token as a real number: the reference the strict parser
// is held to by its tests and its fuzz harness.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

// strtof or strtod on `token`: a value only when the token is non-empty, does not start with
// white space (which strto* would skip) and was consumed whole.
template <class T>
std::optional<T> c_library_reading(const std::string& token) {
  static_assert(sizeof(T) == sizeof(float) || sizeof(T) == sizeof(double));
  if (token.empty() || std::string_view(" \t\n\v\f\r").find(token[0]) != std::string_view::npos)
    return std::nullopt;
  char* end = nullptr;
  T value;
  if constexpr (sizeof(T) == sizeof(float))
    value = std::strtof(token.c_str(), &end);
  else
    value = std::strtod(token.c_str(), &end);
  if (end != token.c_str() + token.size()) return std::nullopt;
  return value;
}

}  // namespace test_support
