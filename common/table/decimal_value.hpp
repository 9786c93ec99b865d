// The value of a decimal w / 10^k, rounded once to T, where that takes one exact division: the
// one conversion of the number parser's quick paths (common/table/number_parse.cpp and the runs
// of values in common/table/value_run.hpp), so that both give the same bits.
#pragma once

#include <cstdint>
#include <cstring>

namespace common {

// Clinger's fast path: when w is exact in a double (w <= 2^53) and so is 10^k (k <= 22),
// w / 10^k is one correctly rounded division of exact operands, which is the double nearest
// to the decimal. False, leaving the decimal to the general path, otherwise.
inline bool decimal_value(std::uint64_t w, int k, bool negative, double& value) {
  static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (w > (1ull << 53) || k > 22) return false;
  const double magnitude = static_cast<double>(w) / powers[k];
  value = negative ? -magnitude : magnitude;
  return true;
}

// The same for float. When w <= 2^24 and k <= 10 both are exact floats and one float division
// rounds the decimal once. Otherwise through the double d nearest to the decimal: rounding d
// to float gives the float nearest to the decimal unless d is exactly halfway between two
// floats (every such midpoint is a double, so the decimal and d lie on the same side of every
// other one). Such a tie is left to the general path, which rounds the decimal once.
inline bool decimal_value(std::uint64_t w, int k, bool negative, float& value) {
  static constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                     1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (w <= (1u << 24) && k <= 10) {
    const float magnitude = static_cast<float>(w) / powers[k];
    value = negative ? -magnitude : magnitude;
    return true;
  }
  double d;
  if (!decimal_value(w, k, negative, d)) return false;
  // |d| is 0 or between 1e-22 and 2^53, where floats are normal: a float's last place is
  // 2^29 of a double's, so a midpoint has exactly bit 28 set among the low 29 bits of d.
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  if ((bits & 0x1FFFFFFF) == 0x10000000) return false;
  value = static_cast<float>(d);
  return true;
}

}  // namespace common
