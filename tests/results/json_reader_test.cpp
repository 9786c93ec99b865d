// The JSON reader of run.json: values of every kind, escapes, and malformed text refused
// with the place it went wrong.
#include <gtest/gtest.h>

#include <string>

#include "common/base/failure.hpp"
#include "results/json_reader.hpp"

namespace {

using results::JsonValue;

// One text covers a leading byte order mark, blanks and line breaks between tokens, escapes, a
// signed number with fraction and exponent, nested empty containers and a repeated key.
TEST(JsonReader, ReadsEveryKindOfValue) {
  const JsonValue value = results::parse_json(
      "\xEF\xBB\xBF { \"s\": \"a\\\"b\\\\c\\/\\n\\u00e9\\ud83d\\ude00\", \"n\": -12.5e1, \"z\": "
      "0,\n"
      "  \"list\": [true, false, null, [], {}], \"s\": \"again\" } \n",
      "run.json");
  ASSERT_EQ(value.kind, JsonValue::Kind::object);
  // Both members named "s" are kept in order, which makes five; only the lookup by name settles on
  // the last.
  ASSERT_EQ(value.members.size(), 5u);
  EXPECT_EQ(value.members[0].value.string, "a\"b\\c/\n\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(value.find("s")->string, "again");  // a repeated key: the last one counts
  EXPECT_EQ(value.find("n")->number, -125);
  EXPECT_EQ(value.find("z")->kind, JsonValue::Kind::number);
  const JsonValue& list = *value.find("list");
  ASSERT_EQ(list.items.size(), 5u);
  EXPECT_TRUE(list.items[0].boolean);
  // The kind is checked beside the value, since a false flag alone would not show that a boolean
  // was read.
  EXPECT_EQ(list.items[1].kind, JsonValue::Kind::boolean);
  EXPECT_FALSE(list.items[1].boolean);
  EXPECT_EQ(list.items[2].kind, JsonValue::Kind::null);
  EXPECT_EQ(list.items[3].kind, JsonValue::Kind::array);
  EXPECT_EQ(list.items[4].kind, JsonValue::Kind::object);
  EXPECT_EQ(value.find("missing"), nullptr);
}

TEST(JsonReader, RefusesMalformedTextNamingThePlace) {
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {"", "run.json:1:1: expected a value"},
      {"{\"a\": 1,}", "run.json:1:9: expected a member name in double quotes, found '}'"},
      {"{\"a\" 1}", "run.json:1:6: expected ':' after the member name"},
      {"[1 2]", "run.json:1:4: expected ',' or ']' in the array"},
      {"{\n  \"a\": 01}", "run.json:2:9: expected ',' or '}' in the object"},
      {"{\"a\": .5}", "run.json:1:7: expected a value"},
      {"{\"a\": 1.}", "run.json:1:9: expected a digit after the decimal point"},
      {"{\"a\": 1e}", "run.json:1:9: expected a digit in the exponent"},
      {"\"tab\there\"", "run.json:1:5: expected an escape such as \\n instead of a control"},
      {"\"\\x\"", "run.json:1:3: expected one of"},
      {"\"\\u12g4\"", "run.json:1:6: expected four hexadecimal digits"},
      {"\"\\udc00\"", "run.json:1:8: expected a high surrogate before a low one"},
      {"\"\\ud83d x\"", "run.json:1:8: expected a low surrogate"},
      {"\"open", "run.json:1:6: expected the closing '\"' of the string"},
      {"tru", "run.json:1:1: expected a value"},
      {"{} {}", "run.json:1:4: expected the end of the text after the value"},
      {std::string(201, '[') + std::string(201, ']'),
       "run.json:1:201: expected at most 200 levels"},
  };
  for (const Case& c : cases) {
    try {
      results::parse_json(c.text, "run.json");
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const common::Failure& failure) {
      EXPECT_EQ(failure.fault(), common::Fault::input_file);
      // Searching backwards from position 0 tests for a prefix, so a message may go on after the
      // expected words.
      EXPECT_EQ(failure.detail().rfind(c.message, 0), 0u) << c.text << "\n" << failure.detail();
    }
  }
}

}  // namespace
