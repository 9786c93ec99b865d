// The JSON reader of run records on arbitrary bytes: each input is read or refused with a
// Failure of the input kind, never a crash or another exception; and what is read, written
// out again as JSON, reads back to a value of the same shape and numbers, and once its strings
// are valid UTF-8 (the writer makes them so), to the very same value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/base/failure.hpp"
#include "common/output/json_text.hpp"
#include "results/json_reader.hpp"

namespace {

void write(const results::JsonValue& value, std::string& out) {
  using Kind = results::JsonValue::Kind;
  switch (value.kind) {
    case Kind::null:
      out += "null";
      break;
    case Kind::boolean:
      out += value.boolean ? "true" : "false";
      break;
    case Kind::number:
      // JSON has no infinity: a magnitude beyond double reads as one, and is written so.
      out += std::isinf(value.number) ? (value.number < 0 ? "-1e999" : "1e999")
                                      : common::json_number(value.number);
      break;
    case Kind::string:
      out += common::json_string(value.string);
      break;
    case Kind::array:
      out += '[';
      for (std::size_t k = 0; k < value.items.size(); ++k) {
        if (k > 0) out += ',';
        write(value.items[k], out);
      }
      out += ']';
      break;
    case Kind::object:
      out += '{';
      for (std::size_t k = 0; k < value.members.size(); ++k) {
        if (k > 0) out += ',';
        out += common::json_string(value.members[k].name);
        out += ':';
        write(value.members[k].value, out);
      }
      out += '}';
      break;
  }
}

std::string written(const results::JsonValue& value) {
  std::string text;
  write(value, text);
  return text;
}

// The same kinds, numbers (bit for bit), booleans and member names throughout, and with
// `strings`, the same strings.
bool alike(const results::JsonValue& a, const results::JsonValue& b, bool strings) {
  if (a.kind != b.kind || a.boolean != b.boolean || a.items.size() != b.items.size() ||
      a.members.size() != b.members.size() ||
      std::memcmp(&a.number, &b.number, sizeof a.number) != 0 || (strings && a.string != b.string))
    return false;
  for (std::size_t k = 0; k < a.items.size(); ++k)
    if (!alike(a.items[k], b.items[k], strings)) return false;
  for (std::size_t k = 0; k < a.members.size(); ++k)
    if ((strings && a.members[k].name != b.members[k].name) ||
        !alike(a.members[k].value, b.members[k].value, strings))
      return false;
  return true;
}

results::JsonValue read_back(const results::JsonValue& value) {
  try {
    return results::parse_json(written(value), "written");
  } catch (const common::Failure& failure) {
    std::fprintf(stderr, "the written value is refused: %s\n", failure.detail().c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  results::JsonValue value;
  try {
    value = results::parse_json(text, "input");
  } catch (const common::Failure& failure) {
    if (failure.fault() != common::Fault::input_file || failure.detail().empty()) std::abort();
    return 0;
  }
  const results::JsonValue once = read_back(value);
  if (!alike(value, once, false) || !alike(once, read_back(once), true)) std::abort();
  return 0;
}
