#include "common/table/table_refusal.hpp"

#include "common/base/failure.hpp"
#include "common/table/text_scan.hpp"

namespace common {

std::string found_text(std::string_view token) {
  if (token.data() == nullptr) return "the end of the file";
  static const char hex[] = "0123456789abcdef";
  constexpr std::size_t limit = 40;
  std::string text;
  text.reserve(4 * limit + 48);
  if (token.size() > max_token_bytes)
    text.append("a token of more than ").append(std::to_string(max_token_bytes)).append(" bytes, ");
  text += '\'';
  for (std::size_t i = 0; i < token.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(token[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
      text += static_cast<char>(c);
    } else {
      const char escape[] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
      text.append(escape, sizeof escape);
    }
  }
  if (token.size() > limit) text += "...";
  text += '\'';
  return text;
}

void refuse_header(const std::string& input, const char* what, std::string_view token) {
  std::string detail;
  detail.reserve(input.size() + 220);
  detail.append(input).append(": header: expected ").append(what);
  detail.append(", found ").append(found_text(token));
  fail(Fault::input_file, std::move(detail));
}

void refuse_field(const std::string& input, const TableShape& shape, std::uint64_t token,
                  std::string_view found) {
  // Built in one string: bad input is common where tables are screened.
  const std::uint64_t field = shape.field_of(token);
  std::string detail;
  detail.reserve(input.size() + 160);
  detail.append(input).append(": sample ").append(std::to_string(shape.sample_of(token) + 1));
  if (field == shape.genes) {
    detail.append(": expected the class label (a 32-bit integer)");
  } else {
    detail.append(": expected value ").append(std::to_string(field + 1));
    detail.append(" of ").append(std::to_string(shape.genes)).append(" (a real number)");
  }
  detail.append(", found ").append(found_text(found));
  fail(Fault::input_file, std::move(detail));
}

void refuse_table(const std::string& input, const std::string& why) {
  fail(Fault::input_file, input + ": " + why);
}

}  // namespace common
