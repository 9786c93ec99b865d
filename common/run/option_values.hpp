// The numbers that options take (-t, -k, -s, -j, --fold ...), read in one place: a value is a
// number only when all of its text is the number.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace common {

enum class NumberProblem {
  none,
  not_a_number,  // text before, after or in place of the number
  not_finite,    // an infinity or not-a-number (1e400 reads as infinity)
  out_of_range,  // a whole number below the least or above the most allowed
};

// A real number in the notation of the sample table (sign, digits, point, exponent; no blank
// before or after), and a finite one.
NumberProblem read_finite_real(std::string_view text, double& value);

// A whole number in decimal digits (a minus sign for a signed type; no plus sign, no blank),
// from `least` to `most`.
template <std::integral Integer>
NumberProblem read_whole_number(std::string_view text, Integer least, Integer most, Integer& value);

// The value of `option` (as spelled, "-t") read as above; a bad one fails with
// Fault::usage_error: "-t 0.9x: expected a finite real number", "-k 1: expected a whole number
// of at least 2", "--fold 9: expected a whole number from 0 to 8".
double finite_real_option(const std::string& option, std::string_view text);
template <std::integral Integer>
Integer whole_number_option(const std::string& option, std::string_view text, Integer least,
                            Integer most = std::numeric_limits<Integer>::max());

extern template NumberProblem read_whole_number<int>(std::string_view, int, int, int&);
extern template NumberProblem read_whole_number<std::uint64_t>(std::string_view, std::uint64_t,
                                                               std::uint64_t, std::uint64_t&);
extern template int whole_number_option<int>(const std::string&, std::string_view, int, int);
extern template std::uint64_t whole_number_option<std::uint64_t>(const std::string&,
                                                                 std::string_view, std::uint64_t,
                                                                 std::uint64_t);

}  // namespace common
