#include "crossval/input_floats.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <string_view>

#include "common/base/failure.hpp"
#include "common/table/number_parse.hpp"
#include "common/table/token_stream.hpp"

namespace crossval {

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

InputFloats::InputFloats(const common::SampleTable<double>& table, const std::string& path,
                         common::ThreadPool& pool)
    : table_(&table) {
  const int n = table.samples;
  const int m = table.genes;
  constexpr int genes_per_task = 256;
  std::atomic<bool> any{false};
  pool.run((m + genes_per_task - 1) / genes_per_task, [&](int task, int) {
    const int end = std::min(m, (task + 1) * genes_per_task);
    for (int g = task * genes_per_task; g < end; ++g)
      for (int s = 0; s < n; ++s)
        if (is_float_midpoint(table.by_gene[g][s])) {
          any = true;
          return;
        }
  });
  if (!any) return;
  if (path == "-")
    common::fail(common::Fault::input_file,
                 "standard input: some values lie halfway between two single-precision numbers, "
                 "so their text must be read again; give the table as a file");

  common::TokenStream tokens(path);
  std::string_view token;
  for (int header = 0; header < 3; ++header) tokens.next(token);
  for (int s = 0; s < n; ++s) {
    for (int g = 0; g < m; ++g) {
      float parsed = 0.0f;
      if (!tokens.next(token) || !common::parse_real(token, parsed))
        common::fail(common::Fault::input_file, path + ": the file changed while it was read");
      if (is_float_midpoint(table.by_gene[g][s])) fixes_[key(g, s)] = parsed;
    }
    if (!tokens.next(token))
      common::fail(common::Fault::input_file, path + ": the file changed while it was read");
  }
}

}  // namespace crossval
