/*
 * Turns numbers into strings: the fixed-point forms format into a stack buffer through
 * common::format_fixed, and grouped_integer works on the digits of std::to_string.
 */
#include "svg/number_text.hpp"

#include <algorithm>
#include <string_view>

#include "common/output/text_writer.hpp"

namespace svg {

std::string fixed_text(double value, int decimals) {
  char text[common::format_fixed_capacity];
  return std::string(text, common::format_fixed(text, value, decimals));
}

std::string number_text(double value, int decimals) {
  char text[common::format_fixed_capacity];
  const char* end = common::format_fixed(text, value, decimals);
  // Without a point the zeros belong to the whole number: 100 at 0 decimals must stay "100".
  if (std::find(static_cast<const char*>(text), end, '.') != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  const std::string_view shown(text, static_cast<std::size_t>(end - text));
  return shown == "-0" ? std::string("0") : std::string(shown);
}

std::string grouped_integer(long long value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
  if (negative) digits.erase(0, 1);
  std::string text = negative ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For 50500 the comma goes in at i = 2, where three digits remain.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace svg
