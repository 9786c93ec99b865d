/*
 * Words each refusal as one line and passes it to fail as Fault::input_file; found_text supplies
 * the ending for header and field refusals.
 */
#include "common/table/table_refusal.hpp"

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/text_scan.hpp"

namespace common {

std::string found_text(std::string_view token) {
  // Only a null pointer means the end; an empty view over real text is quoted like other tokens.
  if (token.data() == nullptr) return "the end of the file";
  if (token.size() <= max_token_bytes) return quoted(token);
  // TextWindows cuts such a token after 4097 bytes, so its full length is not known here.
  return "a token of more than " + std::to_string(max_token_bytes) + " bytes, " + quoted(token);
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
  // Token places count from 0, the message from 1: with 3 genes, token 6 is field 2 of sample 1,
  // reported as sample 2, value 3 of 3; token 7 is that sample's label.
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
