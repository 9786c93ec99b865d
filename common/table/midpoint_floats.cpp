#include "common/table/midpoint_floats.hpp"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

namespace common {

bool is_float_midpoint(double value) {
  // Where floats are normal, a float keeps the top 23 of the double's 52 fraction bits, so the
  // value lies halfway exactly when the 29 bits below them are 1 followed by zeros.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int exponent = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  if (exponent >= -126 && exponent <= 127) return (bits & 0x1fffffff) == 0x10000000;
  if (!std::isfinite(value)) return false;
  const float rounded = static_cast<float>(value);
  if (static_cast<double>(rounded) == value) return false;
  // The floats on either side of `value`, the range continued to 2^128 so that a value beyond
  // the largest float has two neighbours too.
  const double top = std::ldexp(1.0, 128);
  double near;
  double other;
  if (std::isinf(rounded)) {
    near = std::copysign(top, value);
    other = std::copysign(static_cast<double>(FLT_MAX), value);
  } else {
    near = rounded;
    const float toward = std::nextafter(rounded, value > near ? HUGE_VALF : -HUGE_VALF);
    other = std::isinf(toward) ? std::copysign(top, value) : static_cast<double>(toward);
  }
  // Two adjacent floats add up exactly in double precision.
  return (near + other) / 2 == value;
}

std::vector<MidpointFloats::Reading> MidpointFloats::take() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Reading> readings = std::move(readings_);
  readings_.clear();
  std::sort(readings.begin(), readings.end(),
            [](const Reading& a, const Reading& b) { return a.token < b.token; });
  return readings;
}

}  // namespace common
