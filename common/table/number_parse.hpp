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

// A quick look for the commonest real token, [-]digits[.digits]: reads the longest such prefix
// of [text, end) when parse_real can read it on its fast path, and returns the byte after it,
// else null. When that byte ends the token, `value` is what parse_real gives for the token;
// otherwise (an exponent, say, or any other byte) the token is for parse_real to read.
template <class T>
const char* parse_real_prefix(const char* text, const char* end, T& value);

}  // namespace common
