// Strict token parsing: whole tokens only, the C library's reading of reals (compared bit for
// bit with strtod/strtof), and 32-bit reals rounded once from the decimal text.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "common/table/number_parse.hpp"
#include "tests/support/c_library_reading.hpp"

namespace {

struct IntCase {
  const char* token;
  std::optional<int> value;  // nullopt: refused
};

TEST(ParseInt32, AcceptsWholeDecimalTokensThatFitIn32Bits) {
  const IntCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"+5", 5},
      {"007", 7},
      {"-0", 0},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"2.0", std::nullopt},  // a label with a fractional part
      {"2.", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"12abc", std::nullopt},
      {"one", std::nullopt},
  };
  for (const auto& c : cases) {
    int value = 12345;
    const bool ok = common::parse_int32(c.token, value);
    EXPECT_EQ(ok, c.value.has_value()) << "token '" << c.token << "'";
    if (ok && c.value) {
      EXPECT_EQ(value, *c.value) << "token '" << c.token << "'";
    }
  }
}

// The token must be followed by no other character in the view: a view into a larger
// buffer ends where the token ends.
TEST(ParseInt32, StopsAtTheEndOfTheView) {
  const std::string buffer = "123 456";
  int value = 0;
  ASSERT_TRUE(common::parse_int32(std::string_view(buffer).substr(0, 3), value));
  EXPECT_EQ(value, 123);
}

// Nothing, or signs without a number: refused by every parser.
TEST(ParseNumbers, RefuseSignsWithoutANumber) {
  for (const char* token : {"", "+", "-", "+-1", "--1", "++1"}) {
    int integer = 0;
    double real = 0.0;
    float single = 0.0f;
    EXPECT_FALSE(common::parse_int32(token, integer)) << "token '" << token << "'";
    EXPECT_FALSE(common::parse_real(std::string_view(token), real)) << "token '" << token << "'";
    EXPECT_FALSE(common::parse_real(std::string_view(token), single)) << "token '" << token << "'";
  }
}

struct RealCase {
  const char* token;
  std::optional<double> value;  // nullopt: refused; NaN: any not-a-number
};

TEST(ParseReal, ReadsTheCLibraryNotationAsWholeTokens) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const RealCase cases[] = {
      {"12", 12.0},
      {"-0.5", -0.5},
      {"3.25e-2", 0.0325},
      {"+1.5", 1.5},
      {"+.5", 0.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"1E+02", 100.0},
      {"0x1p3", 8.0},
      {"-0X1.8P1", -3.0},
      {"+0x10", 16.0},
      {"inf", inf},
      {"-INF", -inf},
      {"+Infinity", inf},
      {"nan", nan},
      {"-NaN", nan},
      {"nan(12)", nan},
      {"1e400", inf},  // out of range: infinity, not an error
      {"-1e400", -inf},
      {"1e-400", 0.0},  // below the subnormals: zero, not an error
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"9007199254740993", 9007199254740992.0},  // 2^53 + 1: a tie, to even
      {"9007199254740995", 9007199254740996.0},  // 2^53 + 3: a tie, to even
      {"-0.000", -0.0},
      {"1,5", std::nullopt},
      {"abc", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1e5x", std::nullopt},
      {"infinit", std::nullopt},
      {"nanx", std::nullopt},
      {"nan(", std::nullopt},
      {"0x", std::nullopt},
      {".", std::nullopt},
  };
  for (const auto& c : cases) {
    double value = 12345.0;
    const bool ok = common::parse_real(std::string_view(c.token), value);
    EXPECT_EQ(ok, c.value.has_value()) << "token '" << c.token << "'";
    if (!ok || !c.value) continue;
    if (std::isnan(*c.value)) {
      EXPECT_TRUE(std::isnan(value)) << "token '" << c.token << "'";
    } else {
      EXPECT_EQ(value, *c.value) << "token '" << c.token << "'";
    }
  }
}

TEST(ParseReal, KeepsTheSignOfZeroAndOfNotANumber) {
  double value = 0.0;
  ASSERT_TRUE(common::parse_real(std::string_view("-1e-400"), value));
  EXPECT_TRUE(value == 0.0 && std::signbit(value));
  ASSERT_TRUE(common::parse_real(std::string_view("-nan"), value));
  EXPECT_TRUE(std::isnan(value) && std::signbit(value));
}

// 1 + 2^-24 lies exactly halfway between the floats 1 and 1 + 2^-23. The text below is a
// hair above it, so the nearest float is 1 + 2^-23. Through double the hair is lost (1 + 2^-24
// is a double), and the tie then rounds to even, to 1.
TEST(ParseReal, RoundsStraightToFloat) {
  const char* text = "1.00000005960464477539062500001";
  const float above = std::nextafter(1.0f, 2.0f);
  ASSERT_EQ(static_cast<float>(std::strtod(text, nullptr)), 1.0f) << "the trap this test is for";
  float value = 0.0f;
  ASSERT_TRUE(common::parse_real(std::string_view(text), value));
  EXPECT_EQ(value, above);
  EXPECT_EQ(value, std::strtof(text, nullptr));
  // The same for a value below a tie, mirrored: 1 - 2^-25 - a hair rounds down to 1 - 2^-24.
  const char* below_text = "0.99999997019767761230468749999";
  ASSERT_TRUE(common::parse_real(std::string_view(below_text), value));
  EXPECT_EQ(value, std::nextafter(1.0f, 0.0f));
  EXPECT_EQ(static_cast<float>(std::strtod(below_text, nullptr)), 1.0f);
}

// Random number-like tokens, many of them near the edges of the notation, compared with what
// strtod and strtof make of the whole token.
class TokenMaker {
 public:
  explicit TokenMaker(unsigned seed) : rng_(seed) {}

  std::string make() {
    std::string token;
    const int sign = pick(4);
    if (sign == 1) token += '-';
    if (sign == 2) token += '+';
    switch (pick(10)) {
      case 0:
        token += pick_of({"inf", "INF", "Infinity", "infinity", "nan", "NaN", "nan(7)", "nan(x_1)",
                          "iNf", "nAn"});
        break;
      case 1:
        token += pick(2) ? "0x" : "0X";
        token += digits("0123456789abcdefABCDEF", 1 + pick(14));
        if (pick(2)) token.append(".").append(digits("0123456789abcdef", pick(6)));
        if (pick(3)) token.append(pick(2) ? "p" : "P").append(exponent(1100));
        break;
      default:
        // Long, near the 2^53 and 2^24 limits of exact significands, or short.
        token += digits("0123456789", pick(4) == 0   ? 20 + pick(30)
                                      : pick(3) == 0 ? (pick(2) ? 15 + pick(3) : 7 + pick(3))
                                                     : 1 + pick(9));
        if (pick(2)) token.append(".").append(digits("0123456789", pick(12)));
        if (pick(2)) token.append(pick(2) ? "e" : "E").append(exponent(pick(2) ? 50 : 340));
    }
    if (pick(8) == 0) {
      // A stray character somewhere: most such tokens must be refused.
      const std::string stray = ",.e+-x()a ";
      token.insert(pick(static_cast<int>(token.size()) + 1), 1,
                   stray[static_cast<std::size_t>(pick(static_cast<int>(stray.size())))]);
    }
    return token;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::string pick_of(std::initializer_list<const char*> choices) {
    return *(choices.begin() + pick(static_cast<int>(choices.size())));
  }
  std::string digits(const char* alphabet, int count) {
    std::string text;
    const int size = static_cast<int>(std::strlen(alphabet));
    for (int i = 0; i < count; ++i) text += alphabet[pick(size)];
    return text;
  }
  std::string exponent(int range) {
    std::string text;
    const int sign = pick(3);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    return text.append(std::to_string(pick(range)));
  }

  std::mt19937 rng_;
};

template <class T>
void expect_same_as_c_library(unsigned seeds, int per_seed) {
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    TokenMaker maker(seed);
    for (int i = 0; i < per_seed; ++i) {
      const std::string token = maker.make();
      const std::optional<T> expected = test_support::c_library_reading<T>(token);
      T value{};
      const bool ok = common::parse_real(std::string_view(token), value);
      ASSERT_EQ(ok, expected.has_value()) << "seed " << seed << " token '" << token << "'";
      if (ok) {
        ASSERT_EQ(std::memcmp(&value, &*expected, sizeof(T)), 0)
            << "seed " << seed << " token '" << token << "': " << value << " vs " << *expected;
      }
    }
  }
}

TEST(ParseReal, DoubleMatchesStrtodOnRandomTokens) {
  expect_same_as_c_library<double>(50, 4000);
}

TEST(ParseReal, FloatMatchesStrtofOnRandomTokens) {
  expect_same_as_c_library<float>(50, 4000);
}

// The quick look at a token's start against the C library on the prefix it reads: each token
// is followed by a separator or another byte and up to 20 more bytes, so that the
// word-at-a-time reading meets the end of the text at every distance.
template <class T>
void expect_prefix_matches_c_library(unsigned seeds, int per_seed) {
  const std::string tail_bytes = "0123456789/:.-+eE x\n";  // / and : border the digits
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    TokenMaker maker(seed);
    std::mt19937 rng(seed);
    for (int i = 0; i < per_seed; ++i) {
      std::string text = maker.make();
      for (int k = static_cast<int>(rng() % 21); k > 0; --k)
        text += tail_bytes[rng() % tail_bytes.size()];
      // The plain reading: [-]digits[.digits].
      std::size_t k = text.size() > 0 && text[0] == '-' ? 1 : 0;
      std::string digits;
      while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])))
        digits += text[k++];
      std::size_t fraction = 0;
      if (k < text.size() && text[k] == '.') {
        for (++k; k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); ++k) {
          digits += text[k];
          ++fraction;
        }
      }
      T value{};
      const char* stop = common::parse_real_prefix(text.data(), text.data() + text.size(), value);
      const std::string where = "seed " + std::to_string(seed) + " text '" + text + "'";
      if (digits.empty()) {
        ASSERT_EQ(stop, nullptr) << where;
        continue;
      }
      const unsigned long long w = digits.size() <= 19 ? std::stoull(digits) : ~0ull;
      // Where the fast path must take the prefix: one division of exact operands.
      const bool exact = sizeof(T) == sizeof(double) ? w <= (1ull << 53) && fraction <= 22
                                                     : w <= (1ull << 24) && fraction <= 10;
      if (exact) {
        ASSERT_NE(stop, nullptr) << where;
      }
      if (stop == nullptr) continue;
      ASSERT_EQ(stop, text.data() + k) << where;
      const std::optional<T> expected = test_support::c_library_reading<T>(text.substr(0, k));
      ASSERT_TRUE(expected.has_value()) << where;
      ASSERT_EQ(std::memcmp(&value, &*expected, sizeof(T)), 0) << where;
    }
  }
}

TEST(ParseRealPrefix, MatchesTheCLibraryOnThePrefixItReads) {
  expect_prefix_matches_c_library<double>(50, 4000);
  expect_prefix_matches_c_library<float>(50, 4000);
}

// Decimals of 15 to 17 digits at and around the midpoints between adjacent floats, where a
// value rounded to double first can land exactly on the midpoint and then round the wrong way.
TEST(ParseReal, FloatMatchesStrtofNextToMidpointsBetweenFloats) {
  int ties_met = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 3000; ++i) {
      const float f = std::ldexp(std::uniform_real_distribution<float>(1.0f, 2.0f)(rng),
                                 std::uniform_int_distribution<int>(-20, 40)(rng));
      const double midpoint =
          (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1e30f))) / 2;
      for (double near :
           {midpoint, std::nextafter(midpoint, 0.0), std::nextafter(midpoint, 1e300)}) {
        const int integer_digits = static_cast<int>(std::floor(std::log10(near))) + 1;
        for (int significant = 15; significant <= 17; ++significant) {
          const int precision = significant - integer_digits;
          if (precision < 0 || precision > 22) continue;
          char token[64];
          std::snprintf(token, sizeof token, "%.*f", precision, near);
          if (std::strtod(token, nullptr) == midpoint) ++ties_met;
          float value = 0.0f;
          ASSERT_TRUE(common::parse_real(std::string_view(token), value)) << token;
          const float expected = std::strtof(token, nullptr);
          ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
              << "seed " << seed << " token " << token << ": " << value << " vs " << expected;
        }
      }
    }
  }
  EXPECT_GT(ties_met, 0) << "no token rounded to a midpoint in double";
}

}  // namespace
