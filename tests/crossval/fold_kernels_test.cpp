// geneclust-cv's fold kernels against their plain forms, bit for bit, over random inputs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "crossval/selection_features.hpp"

namespace {

bool same_float(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Values of every kind a normalised gene or a mean gene can take, and the ones where the exact
// route must step aside: six-place ties (odd multiples of 2^-7), decimals that are halfway
// between two floats, their neighbours a millionth off, zeros, tiny and huge magnitudes.
std::vector<double> awkward_values(std::mt19937_64& rng) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0 / 128,
                                -3.0 / 128,
                                0.0000005,
                                -0.0000005,
                                0.0000004999999,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::min(),
                                1e-300,
                                std::ldexp(1.0, 52),
                                std::ldexp(1.0, 52) - 0.5,
                                std::ldexp(1.0, 53) / 1e6,
                                -std::ldexp(1.0, 53) / 1e6,
                                9007199254.740991,
                                9007199254.7409925,
                                1e20,
                                -1e300,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_int_distribution<int> power(-40, 40);
  for (int i = 0; i < 20000; ++i) {
    switch (i % 5) {
      case 0:
        values.push_back(normal(rng));
        break;
      case 1:
        values.push_back(std::ldexp(normal(rng), power(rng)));
        break;
      case 2:  // a six-place tie at a random scale
        values.push_back(static_cast<double>(2 * static_cast<std::int64_t>(rng() % 4000000) + 1) /
                         128.0 * (rng() % 2 ? 1 : -1));
        break;
      case 3: {  // a float's halfway point with few enough places to be a decimal of six
        const float f = std::ldexp(1.0f + static_cast<float>(rng() % (1u << 23)) / (1u << 23),
                                   18 + static_cast<int>(rng() % 10));
        const double mid =
            (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 2.0f * f))) / 2;
        values.push_back(mid + static_cast<double>(static_cast<int>(rng() % 5) - 2) * 1e-6);
        break;
      }
      default:  // a decimal of six places, which the text holds exactly
        values.push_back(
            static_cast<double>(static_cast<std::int64_t>(rng() % 20000000000ull) - 10000000000ll) /
            1e6);
        break;
    }
  }
  return values;
}

TEST(ResultTableValues, AreTheTextReadBackBitForBit) {
  for (unsigned seed = 0; seed < 20; ++seed) {
    std::mt19937_64 rng(4100 + seed);
    for (const double value : awkward_values(rng)) {
      const float plain = crossval::as_result_table_value_by_text(value);
      const float fast = crossval::as_result_table_value(value);
      ASSERT_TRUE(same_float(plain, fast))
          << "value " << value << " (bits " << std::bit_cast<std::uint64_t>(value) << "): text "
          << plain << ", exact route " << fast;
    }
  }
}

}  // namespace
