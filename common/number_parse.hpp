// Strict whole-token number parsing: a token is accepted only when all of it is the number.
#pragma once

#include <string_view>

namespace common {

// A decimal integer with an optional sign that fits in 32 bits.
bool parse_int32(std::string_view token, int& value);

// A real number in the C library's notation (sign, digits, point, exponent, inf, nan,
// hexadecimal), rounded once to the nearest T. A magnitude out of range reads as strtod
// or strtof reads it (infinity, zero or a subnormal). T is float or double.
template <class T>
bool parse_real(std::string_view token, T& value);

}  // namespace common
