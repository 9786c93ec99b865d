// The checked writer: numbers byte for byte as printf formats them, and every failed write
// or creation reported as an output-file fault.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "common/base/failure.hpp"
#include "common/output/text_writer.hpp"
#include "tests/support/process.hpp"

namespace {

std::string printf_fixed(double value, int precision) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", precision, value);
  return text;
}

std::string ours_fixed(double value, int precision) {
  char text[common::format_fixed_capacity];
  return std::string(text, common::format_fixed(text, value, precision));
}

TEST(FormatFixed, WritesAsPrintfOnHandPickedValues) {
  struct Case {
    double value;
    int precision;
    const char* text;
  };
  const Case cases[] = {
      {1.0 / 3.0, 6, "0.333333"},
      {2.0 / 3.0, 6, "0.666667"},
      {-4e-7, 6, "-0.000000"},  // a negative value rounding to zero keeps its sign
      {-0.0, 6, "-0.000000"},
      {0.0078125, 6, "0.007812"},  // exactly halfway (2^-7): ties to even
      {0.0234375, 6, "0.023438"},  // exactly halfway, the even neighbour is above
      {2.5, 0, "2"},
      {1e21, 2, "1000000000000000000000.00"},
      {std::numeric_limits<double>::infinity(), 6, "inf"},
      {-std::numeric_limits<double>::infinity(), 6, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), 6, "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), 6, "-nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ours_fixed(c.value, c.precision), c.text) << c.value;
    EXPECT_EQ(printf_fixed(c.value, c.precision), c.text) << "the C library itself, " << c.value;
  }
}

TEST(FormatFixed, WritesAsPrintfOnRandomValues) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 20000; ++i) {
      double value;
      switch (i % 5) {
        case 0: {  // any bit pattern: huge, tiny, subnormal, infinite, not a number
          const std::uint64_t bits = rng();
          std::memcpy(&value, &bits, sizeof value);
          break;
        }
        case 1:  // dyadic values, many exactly halfway at six decimals
          value = std::ldexp(static_cast<double>(rng() % 100000000), -static_cast<int>(rng() % 30));
          break;
        case 2:  // values of the size a normalised gene has
          value = std::uniform_real_distribution<double>(-5.0, 5.0)(rng);
          break;
        case 3:  // next to a decimal written with seven places
          value = std::nextafter(static_cast<double>(rng() % 20000000) / 1e7 - 1.0,
                                 (rng() & 1) ? 10.0 : -10.0);
          break;
        default:  // either side of 2^64 units of the last place, where the formatting changes
          value = std::ldexp(std::uniform_real_distribution<double>(-2.0, 2.0)(rng),
                             30 + static_cast<int>(rng() % 40));
      }
      // Six and two places always, and in turn no places, one, nine (the most the integer
      // route takes) and twelve.
      constexpr int other_precisions[] = {0, 1, 9, 12};
      for (int precision : {6, 2, other_precisions[i % 4]}) {
        ASSERT_EQ(ours_fixed(value, precision), printf_fixed(value, precision))
            << "seed " << seed << " value " << value;
      }
    }
  }
}

TEST(TextWriter, PadsFieldsAsPrintfWidths) {
  test_support::ScratchDir dir;
  const std::string name = dir.file("out.txt");
  {
    auto out = common::TextWriter::create(name);
    out.integer(7, 3);
    out.text("|");
    out.integer(-12345, 3);
    out.text("|");
    out.fixed_width(3.14159, 5, 2);
    out.text("|");
    out.fixed_width(-123.456, 5, 2);
    out.text("|");
    out.integer(-2147483647 - 1);
    out.close();
  }
  char expected[128];
  std::snprintf(expected, sizeof expected, "%3d|%3d|%5.2f|%5.2f|%d", 7, -12345, 3.14159, -123.456,
                -2147483647 - 1);
  EXPECT_EQ(test_support::read_file(name), expected);
}

TEST(TextWriter, FormatsNumbersAcrossBufferEndsAsPrintf) {
  // Enough numbers, of every length, to fill the buffer several times over, through a file and
  // through text collected in memory.
  std::mt19937_64 rng(3);
  std::string expected;
  std::vector<double> values;
  for (int i = 0; i < 30000; ++i) {
    const double value = std::ldexp(std::uniform_real_distribution<double>(-1.0, 1.0)(rng),
                                    static_cast<int>(rng() % 80) - 20);
    values.push_back(value);
    expected += printf_fixed(value, 6) + (i % 7 == 0 ? "\n" : "\t");
  }
  const auto write = [&](common::TextWriter& out) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      out.fixed(values[i]);
      out.text(i % 7 == 0 ? "\n" : "\t");
    }
  };
  test_support::ScratchDir dir;
  const std::string name = dir.file("numbers.txt");
  {
    auto out = common::TextWriter::create(name);
    write(out);
    out.close();
  }
  EXPECT_EQ(test_support::read_file(name), expected);
  auto collected = common::TextWriter::in_memory();
  write(collected);
  EXPECT_EQ(collected.take_text(), expected);
}

TEST(TextWriter, KeepsOrderAcrossTextLargerThanItsBuffer) {
  test_support::ScratchDir dir;
  const std::string name = dir.file("big.txt");
  const std::string big(200000, 'x');
  {
    auto out = common::TextWriter::create(name);
    out.text("head ");
    out.text(big);
    out.text(" tail");
    out.close();
  }
  EXPECT_EQ(test_support::read_file(name), "head " + big + " tail");
}

common::Failure expect_output_failure(const std::function<void()>& action) {
  try {
    action();
  } catch (const common::Failure& failure) {
    EXPECT_EQ(failure.fault(), common::Fault::output_file);
    return failure;
  }
  ADD_FAILURE() << "no output-file failure";
  return common::Failure(common::Fault::program, "");
}

TEST(TextWriter, ReportsAFileThatCannotBeCreated) {
  test_support::ScratchDir dir;
  const std::string name = dir.file("no-such-dir/out.txt");
  const auto failure = expect_output_failure([&] { common::TextWriter::create(name); });
  EXPECT_NE(failure.detail().find(name), std::string::npos) << failure.detail();
  EXPECT_NE(failure.detail().find(std::strerror(ENOENT)), std::string::npos) << failure.detail();
}

TEST(TextWriter, ReportsAWriteThatFails) {
  if (!test_support::file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Small enough to stay in the buffer: the fault shows at the close.
  const auto at_close = expect_output_failure([] {
    auto out = common::TextWriter::create("/dev/full");
    out.text("a line\n");
    out.close();
  });
  EXPECT_NE(at_close.detail().find(std::strerror(ENOSPC)), std::string::npos) << at_close.detail();
  // Larger than the buffer: the fault shows while writing.
  expect_output_failure([] {
    auto out = common::TextWriter::create("/dev/full");
    for (int i = 0; i < 100000; ++i) out.fixed(0.5);
    ADD_FAILURE() << "a full device accepted 800 kB";
  });
}

}  // namespace
