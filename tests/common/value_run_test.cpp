// Runs of values read a block at a time (common/table/value_run.hpp), both the plain and the
// AVX2 kind, against the plain form kept here: every token found byte by byte and read whole by
// parse_real. Random texts of every token shape the quick reading takes or must leave (signs,
// points, digit counts around its limits, exponents, junk), separators of every kind and runs
// of them across the blocks, in double and in float.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/number_parse.hpp"
#include "common/table/text_scan.hpp"
#include "common/table/value_run.hpp"

namespace {

bool plain_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

TEST(ValueRun, BlockMasksMatchAPlainLoop) {
  std::mt19937 rng(3);
  for (int trial = 0; trial < 3000; ++trial) {
    char text[64];
    for (char& c : text) {
      const unsigned kind = rng() % 3;
      c = static_cast<char>(kind == 0   ? rng() % 256
                            : kind == 1 ? "0123456789.- \t\n\r\v\f"[rng() % 18]
                                        : 0x28 + rng() % 16);
    }
    common::BlockMasks plain{};
    for (int k = 0; k < 64; ++k) {
      const std::uint64_t bit = std::uint64_t{1} << k;
      if (plain_separator(text[k])) plain.separators |= bit;
      if (text[k] >= '0' && text[k] <= '9') plain.digits |= bit;
      if (text[k] == '.') plain.points |= bit;
      if (text[k] == '-') plain.minus |= bit;
    }
    std::vector<common::BlockMasks> found = {common::block_masks(text)};
#if defined(__x86_64__)
    if (common::processor_has_avx2()) found.push_back(common::Avx2Tokens::masks(text));
#endif
    for (const common::BlockMasks& masks : found) {
      ASSERT_EQ(masks.separators, plain.separators) << trial;
      ASSERT_EQ(masks.digits, plain.digits) << trial;
      ASSERT_EQ(masks.points, plain.points) << trial;
      ASSERT_EQ(masks.minus, plain.minus) << trial;
    }
  }
}

std::string digits(std::mt19937& rng, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + rng() % 10);
  return text;
}

// [-]digits[.digits] with the counts given (no point when `fraction` is negative).
std::string decimal(std::mt19937& rng, bool negative, int whole, int fraction) {
  std::string token = negative ? "-" : "";
  token += digits(rng, whole);
  if (fraction >= 0) {
    token += '.';
    token += digits(rng, fraction);
  }
  return token;
}

// A token of a shape picked at random.
std::string random_token(std::mt19937& rng) {
  const bool negative = rng() % 3 == 0;
  const unsigned shape = rng() % 16;
  const int a = static_cast<int>(rng() % 18), b = static_cast<int>(rng() % 18);
  switch (shape) {
    case 0:  // around the limits of the quick reading: 8 digits a side, 15 or 16 in all
      return decimal(rng, negative, a, rng() % 4 ? b : -1);
    case 1:  // no digit, a second point or sign, a sign at the end
      return std::vector<std::string>{"-",   ".",   "-.", "1.2.3", "--1", "1-",  "-1-", "+1",
                                      "..5", "1..", "-0", "0.",    ".0",  "-.5", "5."}[rng() % 15];
    case 2: {
      std::string token = decimal(rng, negative, 1 + a % 3, -1);
      token += rng() % 2 ? "e-" : "e";
      return token + digits(rng, 1 + b % 2);
    }
    case 3:
      return std::vector<std::string>{"inf",
                                      "nan",
                                      "0x1p3",
                                      "1,5",
                                      "abc",
                                      "9007199254740993",
                                      "9007199254740992",
                                      "999999999999999",
                                      "123456789012345.6",
                                      "0.000000000000001"}[rng() % 10];
    case 4: {  // junk inside a number
      std::string token = decimal(rng, negative, 1 + a % 6, b % 6);
      token[rng() % token.size()] = "x-.e+\x01"[rng() % 6];
      return token;
    }
    case 5:  // long, across blocks
      return decimal(rng, false, 1, 20 + static_cast<int>(rng() % 80));
    default:  // what tables hold most: %.6g-like values
      return decimal(rng, negative, 1 + a % 3, b % 7);
  }
}

std::string random_separators(std::mt19937& rng) {
  const int count =
      rng() % 8 == 0 ? 1 + static_cast<int>(rng() % 90) : 1 + static_cast<int>(rng() % 2);
  std::string text;
  for (int i = 0; i < count; ++i) text += " \t\n\r\v\f"[rng() % 6];
  return text;
}

template <class T>
bool same_bits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Runs from `from` to the end of the text, each taking up to `count` values, and the token a
// run stops before read by parse_real, as the body parser does, against the plain form: every
// value a run read is parse_real's of the same token, reported once with its token, and a run
// stops only on a separator or at a token's start. Returns how many values the runs read.
template <class T, class Run>
int expect_plain_runs(const std::string& text, std::size_t from, std::uint64_t count, Run run,
                      const std::string& where) {
  const char* const end = text.data() + text.size();
  const char* cursor = text.data() + from;
  const char* p = cursor;  // the plain form's place
  int read = 0;
  std::vector<T> values(count);
  while (cursor < end) {
    std::vector<std::string_view> reported;
    const char* const run_from = cursor;
    const std::uint64_t got =
        run(cursor, end, values.data(), count,
            [&](std::uint64_t k, const char* token, const char* after) {
              EXPECT_EQ(k, reported.size()) << where;
              reported.emplace_back(token, static_cast<std::size_t>(after - token));
            });
    EXPECT_LE(got, count) << where;
    EXPECT_EQ(reported.size(), got) << where;
    for (std::uint64_t k = 0; k < got; ++k) {
      while (p < end && plain_separator(*p)) ++p;
      const char* after = p;
      while (after < end && !plain_separator(*after)) ++after;
      const std::string_view token(p, static_cast<std::size_t>(after - p));
      T expected{};
      EXPECT_TRUE(common::parse_real(token, expected)) << where << ": read '" << token << "'";
      EXPECT_TRUE(same_bits(values[k], expected)) << where << ": '" << token << "'";
      EXPECT_EQ(reported[k], token) << where;
      if (::testing::Test::HasFailure()) return read;
      p = after;
    }
    read += static_cast<int>(got);
    // Nothing but separators between the last value read and where the run stopped, which is
    // a separator or the start of a token.
    EXPECT_GE(cursor, p) << where;
    for (const char* q = p; q < cursor; ++q) EXPECT_TRUE(plain_separator(*q)) << where;
    EXPECT_TRUE(cursor == end || plain_separator(*cursor) || plain_separator(cursor[-1])) << where;
    if (::testing::Test::HasFailure()) return read;
    // The token the run left, or the text it left for lack of room, read the plain way.
    p = cursor;
    while (p < end && plain_separator(*p)) ++p;
    while (p < end && !plain_separator(*p)) ++p;
    if (got == 0 && cursor == run_from && end - cursor < common::value_run_reach) break;
    cursor = p;
  }
  return read;
}

template <class T>
void check_runs(unsigned seeds) {
  int values_read = 0;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    std::mt19937 rng(seed);
    std::string text = " ";
    while (text.size() < 2000 + rng() % 2000) text += random_token(rng) + random_separators(rng);
    for (int trial = 0; trial < 4; ++trial) {
      // A run starts after a separator.
      std::size_t from = rng() % text.size();
      while (from > 0 && !plain_separator(text[from - 1])) --from;
      const std::uint64_t count = rng() % 4 == 0 ? 1 + rng() % 5 : 1 + rng() % 400;
      const std::string where = "seed " + std::to_string(seed) + ", from " + std::to_string(from);
      // Other tokens read by parse_real, or by nothing.
      const auto by_parse_real = [](const char* at, const char* after, T& value) {
        return common::parse_real(std::string_view(at, static_cast<std::size_t>(after - at)),
                                  value);
      };
      const auto by_nothing = [](const char*, const char*, T&) { return false; };
      for (const bool others : {false, true}) {
        const std::string kind = others ? ", other tokens read" : "";
        values_read += expect_plain_runs<T>(
            text, from, count,
            [&](auto&&... args) {
              return others ? common::parse_value_run(args..., by_parse_real)
                            : common::parse_value_run(args..., by_nothing);
            },
            where + ", plain" + kind);
#if defined(__x86_64__)
        if (common::processor_has_avx2())
          expect_plain_runs<T>(
              text, from, count,
              [&](auto&&... args) {
                return others ? common::parse_value_run_avx2(args..., by_parse_real)
                              : common::parse_value_run_avx2(args..., by_nothing);
              },
              where + ", AVX2" + kind);
#endif
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(values_read, 20000) << "the runs read too little to test much";
}

TEST(ValueRun, DoubleRunsReadWhatParseRealReads) {
  check_runs<double>(200);
}

TEST(ValueRun, FloatRunsReadWhatParseRealReads) {
  check_runs<float>(200);
}

}  // namespace
