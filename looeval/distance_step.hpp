// One step of the squared Euclidean distance in single precision, shared by every distance
// kernel: the sum so far plus the square of one difference, each operation rounded to float
// (contraction into FMA is off for the whole build, so no step fuses two roundings). On floats
// and on vectors of floats alike, where every lane is one such scalar step.
#pragma once

#include <cmath>

namespace looeval {

// sum = sum + (x - y) * (x - y); (y - x)^2 is the same to the bit, as negation is exact. By
// reference, as a build for any x86-64 processor passes no 32-byte vector in a register.
template <class Sum, class Value>
[[gnu::always_inline]] inline void add_squared_difference(Sum& sum, const Sum& x, Value y) {
  const Sum difference = x - y;
  const Sum square = difference * difference;
  sum = sum + square;
}

// The distance from the float sum of squared differences: the square root in double precision,
// rounded to float.
inline float distance_of_sum(float sum) {
  return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

}  // namespace looeval
