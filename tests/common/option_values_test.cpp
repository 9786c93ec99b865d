// The numbers of options: a value is a number only when all of its text is, and a whole
// number only within its range; the refusals' lines.
#include "common/run/option_values.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/base/failure.hpp"

namespace {

using common::NumberProblem;

// Text that reads as a number but gives no finite value gets its own answer: "nan", "-inf" and
// "1e400", which is beyond the largest double, are not_finite, while "0.8x" or a blank on either
// side is not_a_number.
TEST(OptionValues, FiniteRealNumbers) {
  const struct {
    const char* text;
    NumberProblem problem;
    // Compared only where problem is none; the 0 in the refused rows is filler.
    double value;
  } cases[] = {
      {"0.9", NumberProblem::none, 0.9},        {"1e0", NumberProblem::none, 1.0},
      {"+.5", NumberProblem::none, 0.5},        {"-0.25", NumberProblem::none, -0.25},
      {"abc", NumberProblem::not_a_number, 0},  {"0.8x", NumberProblem::not_a_number, 0},
      {" 0.9", NumberProblem::not_a_number, 0}, {"0.9 ", NumberProblem::not_a_number, 0},
      {"", NumberProblem::not_a_number, 0},     {"1,5", NumberProblem::not_a_number, 0},
      {"nan", NumberProblem::not_finite, 0},    {"-inf", NumberProblem::not_finite, 0},
      {"1e400", NumberProblem::not_finite, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 0;
    EXPECT_EQ(common::read_finite_real(c.text, value), c.problem);
    if (c.problem == NumberProblem::none) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(OptionValues, WholeNumbersWithinTheirRange) {
  const struct {
    const char* text;
    NumberProblem problem;
    int value;
  } cases[] = {
      {"5", NumberProblem::none, 5},
      {"-3", NumberProblem::none, -3},
      {"10", NumberProblem::none, 10},
      {"11", NumberProblem::out_of_range, 0},
      {"-4", NumberProblem::out_of_range, 0},
      {"99999999999", NumberProblem::out_of_range, 0},  // beyond the type too
      {"+5", NumberProblem::not_a_number, 0},
      {"5x", NumberProblem::not_a_number, 0},
      {" 5", NumberProblem::not_a_number, 0},
      {"5.0", NumberProblem::not_a_number, 0},
      {"", NumberProblem::not_a_number, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int value = 0;
    // Both bounds belong to the range: -3 and 10 are accepted, -4 and 11 are out_of_range. Unlike
    // the real reader, which takes "+.5", this one refuses a leading plus.
    EXPECT_EQ(common::read_whole_number(c.text, -3, 10, value), c.problem);
    if (c.problem == NumberProblem::none) {
      EXPECT_EQ(value, c.value);
    }
  }
  std::uint64_t seed = 0;
  // The range here is the whole type, so no stored value could lie outside it. 2^64 - 1 must be
  // read exactly, and 2^64 must be caught as an overflow while the digits are read, not by
  // comparing with the bounds.
  EXPECT_EQ(common::read_whole_number<std::uint64_t>("18446744073709551615", 0, UINT64_MAX, seed),
            NumberProblem::none);
  EXPECT_EQ(seed, UINT64_MAX);
  EXPECT_EQ(common::read_whole_number<std::uint64_t>("18446744073709551616", 0, UINT64_MAX, seed),
            NumberProblem::out_of_range);
  // For an unsigned type a minus sign is no part of a number, so "-1" is not_a_number, where "-4"
  // read as an int above is out_of_range.
  EXPECT_EQ(common::read_whole_number<std::uint64_t>("-1", 0, UINT64_MAX, seed),
            NumberProblem::not_a_number);
}

// Runs the call and returns the detail of the Failure it throws, or "accepted" if it returns
// normally, a text that matches no expected line. The parameter is a plain function pointer, so
// the lambdas passed in cannot capture.
std::string refusal(void (*call)()) {
  try {
    call();
  } catch (const common::Failure& failure) {
    EXPECT_EQ(failure.fault(), common::Fault::usage_error);
    return failure.detail();
  }
  return "accepted";
}

TEST(OptionValues, RefusalsNameTheOptionTheTextAndWhatIsExpected) {
  EXPECT_EQ(common::whole_number_option<int>("-k", "7", 2), 7);
  EXPECT_EQ(common::finite_real_option("-t", "0.75"), 0.75);
  // Without an upper bound the line says "at least 2"; with one, as in the next check, it names
  // both ends.
  EXPECT_EQ(refusal([] { common::whole_number_option<int>("-k", "1", 2); }),
            "-k 1: expected a whole number of at least 2");
  EXPECT_EQ(refusal([] { common::whole_number_option<int>("--fold", "9", 0, 8); }),
            "--fold 9: expected a whole number from 0 to 8");
  EXPECT_EQ(refusal([] { common::finite_real_option("-t", "0.9x"); }),
            "-t 0.9x: expected a finite real number");
  EXPECT_EQ(refusal([] { common::finite_real_option("-t", "inf"); }),
            "-t inf: expected a finite real number");
}

}  // namespace
