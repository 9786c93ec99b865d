#include "geneclust/quotient_bounds.hpp"

#include <bit>
#include <cstdint>
#include <limits>

namespace geneclust {

namespace {

// Doubles mapped to integers in value order: -0.0 just below +0.0, -infinity lowest,
// +infinity highest (NaNs are never mapped).
std::int64_t order_key(double x) {
  const auto bits = std::bit_cast<std::int64_t>(x);
  return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) - 1 : bits;
}

double from_order_key(std::int64_t key) {
  if (key >= 0) return std::bit_cast<double>(key);
  return std::bit_cast<double>((-(key + 1)) | std::numeric_limits<std::int64_t>::min());
}

// The first key in [lowest, start] from which `holds` is true up to start, `holds` being true at
// start and, over keys in order, false then true. Gallops down from start, then bisects, so a
// ray that ends next to start (the usual case) costs one or two tests. Keys are stepped in
// unsigned arithmetic: distances between them can exceed the signed range.
template <class Holds>
std::int64_t first_holding(std::int64_t start, std::int64_t lowest, Holds holds) {
  const auto below = [](std::int64_t key, std::uint64_t step) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(key) - step);
  };
  const auto distance = [](std::int64_t from, std::int64_t to) {
    return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
  };
  std::int64_t good = start;
  std::int64_t bad = lowest;
  for (std::uint64_t step = 1;; step *= 2) {
    if (distance(lowest, good) <= step) {
      if (holds(lowest)) return lowest;
      break;
    }
    if (!holds(below(good, step))) {
      bad = below(good, step);
      break;
    }
    good = below(good, step);
  }
  while (distance(bad, good) > 1) {
    const std::int64_t middle = below(good, distance(bad, good) / 2);
    if (holds(middle)) {
      good = middle;
    } else {
      bad = middle;
    }
  }
  return good;
}

constexpr double infinity = std::numeric_limits<double>::infinity();

}  // namespace

double least_with_quotient_at_least(double bound, double divisor) {
  const double quotient = bound / divisor;
  const auto holds = [&](std::int64_t k) { return from_order_key(k) / divisor >= quotient; };
  std::int64_t start = order_key(bound);
  const std::int64_t lowest = order_key(-infinity);
  // The ray nearly always ends at the bound or within a few doubles of it: the double below
  // is tested first, and when the ray goes on, the next three at once (divisions that need not
  // wait for each other); the leading run of those that hold, true then false as keys fall,
  // says where it ends.
  constexpr int near = 4;
  if (static_cast<std::uint64_t>(start) - static_cast<std::uint64_t>(lowest) > near) {
    if (!holds(start - 1)) return bound;
    int held = 1;
    for (int d = 2; d <= near; ++d) held += holds(start - d) ? 1 : 0;
    if (held < near) return from_order_key(start - held);
    start -= near;
  }
  return from_order_key(first_holding(start, lowest, holds));
}

double greatest_with_quotient_at_most(double bound, double divisor) {
  // The mirror image: x / k <= b / k exactly when (-x) / k >= (-b) / k.
  return -least_with_quotient_at_least(-bound, divisor);
}

}  // namespace geneclust
