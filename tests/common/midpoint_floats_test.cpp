// Values halfway between two floats, and the float readings of their text that the table
// reader keeps beside a table of doubles: the same readings from a file, from memory, from a
// pipe and at every thread count, each what strtof makes of the token.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/table/byte_source.hpp"
#include "common/table/midpoint_floats.hpp"
#include "common/table/table_reading.hpp"
#include "tests/common/byte_source_helpers.hpp"
#include "tests/support/process.hpp"

namespace {

TEST(FloatMidpoint, OnlyAValueHalfwayBetweenTwoFloatsIsOne) {
  const double one_ulp = std::ldexp(1.0, -23);  // float spacing just above 1
  EXPECT_TRUE(common::is_float_midpoint(1.0 + one_ulp / 2));
  EXPECT_TRUE(common::is_float_midpoint(-(1.0 + 3 * one_ulp / 2)));
  EXPECT_FALSE(common::is_float_midpoint(1.0));
  EXPECT_FALSE(common::is_float_midpoint(1.0 + one_ulp / 4));
  EXPECT_FALSE(common::is_float_midpoint(0.1));
  // Halfway between the two smallest subnormal floats, and beyond the largest float.
  EXPECT_TRUE(common::is_float_midpoint(std::ldexp(3.0, -150)));
  EXPECT_TRUE(common::is_float_midpoint(static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103)));
  EXPECT_FALSE(common::is_float_midpoint(std::nan("")));
}

// Halfway between two adjacent floats, worked out from the two floats around the value.
bool midpoint_by_neighbours(double value) {
  const float rounded = static_cast<float>(value);
  if (!std::isfinite(value) || static_cast<double>(rounded) == value || std::isinf(rounded))
    return false;
  const float other = std::nextafter(rounded, value > rounded ? HUGE_VALF : -HUGE_VALF);
  if (std::isinf(other)) return false;
  return (static_cast<double>(rounded) + static_cast<double>(other)) / 2 == value;
}

TEST(FloatMidpoint, AgreesWithTheNeighboursOnRandomValues) {
  std::mt19937_64 rng(12);
  for (int i = 0; i < 200000; ++i) {
    // Floats of every exponent and the doubles on, next to and between their midpoints.
    const auto f_bits = static_cast<std::uint32_t>(rng());
    const float f = std::bit_cast<float>((f_bits & 0x7f7fffffu) | (f_bits & 0x80000000u));
    if (!std::isfinite(f)) continue;
    const float g = std::nextafter(f, HUGE_VALF);
    if (!std::isfinite(g)) continue;
    const double mid = (static_cast<double>(f) + static_cast<double>(g)) / 2;
    for (double v : {mid, std::nextafter(mid, 0.0), std::nextafter(mid, HUGE_VAL),
                     static_cast<double>(f), std::bit_cast<double>(rng())})
      ASSERT_EQ(common::is_float_midpoint(v), midpoint_by_neighbours(v)) << v;
  }
}

struct Expected {
  std::string text;
  std::vector<common::MidpointFloats::Reading> readings;
};

// A table of midpoints written with 17 significant digits (the text lies a hair off the
// midpoint, on either side), written exactly, and ordinary values and labels between them.
Expected table_with_midpoints(unsigned seed, int samples, int genes) {
  std::mt19937 rng(seed);
  Expected expected;
  expected.text = std::to_string(samples) + " " + std::to_string(genes) + " 2\n";
  std::uint64_t token = 0;
  for (int i = 0; i < samples; ++i, ++token) {
    for (int j = 0; j < genes; ++j, ++token) {
      const float f = std::ldexp(std::uniform_real_distribution<float>(1.0f, 2.0f)(rng),
                                 std::uniform_int_distribution<int>(-30, 30)(rng));
      const double midpoint =
          (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1e30f))) / 2;
      char text[64];
      switch (rng() % 4) {
        case 0:
          std::snprintf(text, sizeof text, "%.17g", (rng() % 2 ? 1 : -1) * midpoint);
          break;
        case 1:
          std::snprintf(text, sizeof text, "%.40g", midpoint);
          break;
        default:
          std::snprintf(text, sizeof text, "%.6f", static_cast<double>(f));
      }
      expected.text += text;
      expected.text += ' ';
      if (common::is_float_midpoint(std::strtod(text, nullptr)))
        expected.readings.push_back({token, std::strtof(text, nullptr)});
    }
    expected.text += std::to_string(1 + i % 2) + "\n";
  }
  return expected;
}

void expect_readings(const std::vector<common::MidpointFloats::Reading>& expected,
                     const std::vector<common::MidpointFloats::Reading>& kept,
                     const std::string& where) {
  ASSERT_EQ(kept.size(), expected.size()) << where;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    EXPECT_EQ(kept[k].token, expected[k].token) << where;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kept[k].value),
              std::bit_cast<std::uint32_t>(expected[k].value))
        << where << ", token " << expected[k].token;
  }
}

TEST(MidpointFloats, TheReaderKeepsTheFloatReadingOfEveryMidpointToken) {
  test_support::ScratchDir dir;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const Expected expected = table_with_midpoints(seed, 60, 50);
    ASSERT_GT(expected.readings.size(), 100u);
    const std::string path = dir.file("t.txt");
    test_support::write_file(path, expected.text);
    for (int threads : {1, 2, 4}) {
      common::TableReading how;
      how.threads = threads;
      how.parallel_from_bytes = 0;
      how.piece_bytes = 97;
      common::MidpointFloats kept;
      how.midpoint_floats = &kept;
      common::ByteSource file(path);
      common::read_sample_table<double>(file, true, how);
      expect_readings(expected.readings, kept.take(),
                      "seed " + std::to_string(seed) + ", " + std::to_string(threads) + " threads");
    }
    test_support::with_piped_stdin(expected.text, [&] {
      common::TableReading how;
      how.window_bytes = 61;
      common::MidpointFloats kept;
      how.midpoint_floats = &kept;
      common::ByteSource piped("-");
      common::read_sample_table<double>(piped, true, how);
      expect_readings(expected.readings, kept.take(), "a pipe, seed " + std::to_string(seed));
    });
  }
}

}  // namespace
