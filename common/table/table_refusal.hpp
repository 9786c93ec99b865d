// The one-line details of a refused table: the input's name, where the reader was (the header
// or a 1-based sample), what it expected there and what it found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/table/table_shape.hpp"

namespace common {

// What a failed read found: the token quoted as every message quotes (quoted_text.hpp),
// "a token of more than 4096 bytes, '...'" for one longer than max_token_bytes, or "the end of
// the file" for a token whose data() is null.
std::string found_text(std::string_view token);

// Fails with Fault::input_file: "<input>: header: expected <what>, found <token>".
[[noreturn]] void refuse_header(const std::string& input, const char* what, std::string_view token);

// Fails with Fault::input_file for body token `token` of a table of `shape`, naming its sample
// and field: "<input>: sample <i>: expected value <j> of <M> (a real number), found <found>",
// or "... expected the class label (a 32-bit integer), ...".
[[noreturn]] void refuse_field(const std::string& input, const TableShape& shape,
                               std::uint64_t token, std::string_view found);

// Fails with Fault::input_file: "<input>: <why>".
[[noreturn]] void refuse_table(const std::string& input, const std::string& why);

}  // namespace common
