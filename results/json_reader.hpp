// A JSON value and a reader of JSON text: enough for the run record a result folder holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace results {

struct JsonMember;

struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string string;  // UTF-8, escapes resolved
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;  // in the order written

  // The value of `key` in an object (the last one when a key is repeated), else null.
  const JsonValue* find(std::string_view key) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// Reads one JSON value filling all of `text` but for white space around it (a UTF-8 byte
// order mark before it is allowed). Nesting is limited to 200 levels. Fails with
// Fault::input_file "SOURCE:LINE:COLUMN: what was expected".
JsonValue parse_json(std::string_view text, const std::string& source);

}  // namespace results
