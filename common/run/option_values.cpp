/*
 * Turns option text into checked numbers in two layers. The read functions return a NumberProblem
 * and leave the reaction to the caller; the option functions call them and turn any problem into a
 * usage error quoting the option and its text.
 */
#include "common/run/option_values.hpp"

#include <charconv>
#include <cmath>

#include "common/base/failure.hpp"
#include "common/table/number_parse.hpp"

namespace common {

NumberProblem read_finite_real(std::string_view text, double& value) {
  // On not_finite, `value` already holds the infinity or NaN, so callers must check the result
  // before using it.
  if (!parse_real(text, value)) return NumberProblem::not_a_number;
  return std::isfinite(value) ? NumberProblem::none : NumberProblem::not_finite;
}

template <std::integral Integer>
NumberProblem read_whole_number(std::string_view text, Integer least, Integer most,
                                Integer& value) {
  Integer read{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, read);
  // Tested before the range: from_chars consumes all the digits of an overflowing number, so
  // "99999999999" as int passes here and is out_of_range below, while "12x" stops at the x. Empty
  // text needs its own test, since there `stop` equals `end`.
  if (text.empty() || stop != end) return NumberProblem::not_a_number;
  // A number too large for the type is out of range, as one above `most` is.
  if (error != std::errc{} || read < least || read > most) return NumberProblem::out_of_range;
  // Reached only on success, so a refused text leaves the caller's `value` unchanged.
  value = read;
  return NumberProblem::none;
}

double finite_real_option(const std::string& option, std::string_view text) {
  double value = 0;
  if (read_finite_real(text, value) != NumberProblem::none)
    fail(Fault::usage_error, option + " " + std::string(text) + ": expected a finite real number");
  return value;
}

template <std::integral Integer>
Integer whole_number_option(const std::string& option, std::string_view text, Integer least,
                            Integer most) {
  Integer value{};
  if (read_whole_number(text, least, most, value) == NumberProblem::none) return value;
  // An upper bound equal to the type's maximum counts as no bound and is left out of the message.
  const std::string range = most == std::numeric_limits<Integer>::max()
                                ? "of at least " + std::to_string(least)
                                : "from " + std::to_string(least) + " to " + std::to_string(most);
  fail(Fault::usage_error, option + " " + std::string(text) + ": expected a whole number " + range);
}

// The templates are defined only in this file, so another integer type needs its instantiations
// here and in the header, or its callers fail to link.
template NumberProblem read_whole_number<int>(std::string_view, int, int, int&);
template NumberProblem read_whole_number<std::uint64_t>(std::string_view, std::uint64_t,
                                                        std::uint64_t, std::uint64_t&);
template int whole_number_option<int>(const std::string&, std::string_view, int, int);
template std::uint64_t whole_number_option<std::uint64_t>(const std::string&, std::string_view,
                                                          std::uint64_t, std::uint64_t);

}  // namespace common
