#include "svg/number_text.hpp"

#include "common/text_writer.hpp"

namespace svg {

std::string fixed_text(double value, int decimals) {
  char text[common::format_fixed_capacity];
  return std::string(text, common::format_fixed(text, value, decimals));
}

std::string number_text(double value, int decimals) {
  std::string text = fixed_text(value, decimals);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

std::string grouped_integer(long long value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
  if (negative) digits.erase(0, 1);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return negative ? "-" + text : text;
}

}  // namespace svg
