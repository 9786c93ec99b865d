// The JSON strings and numbers of a run record: every byte sequence gives a valid string, and
// every finite double the shortest number that reads back as itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "common/output/json_text.hpp"

namespace {

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsValidUtf8) {
  struct Case {
    std::string text;
    const char* json;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"table.txt", "\"table.txt\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\data", "\"C:\\\\data\""},
      {"a\tb\nc\rd\be\ff", "\"a\\tb\\nc\\rd\\be\\ff\""},
      {std::string("\x01\x1f", 2) + std::string(1, '\0'), "\"\\u0001\\u001f\\u0000\""},
      {"\x7f/", "\"\x7f/\""},  // DEL and the solidus need no escape
      {"g\xc3\xa8ne \xe2\x82\xac \xf0\x9f\xa7\xac",
       "\"g\xc3\xa8ne \xe2\x82\xac \xf0\x9f\xa7\xac\""},
      // Bytes that are no UTF-8 become U+FFFD, one for each byte.
      {"\xff", "\"\\ufffd\""},
      {"a\x80z", "\"a\\ufffdz\""},
      {"\xc3", "\"\\ufffd\""},                        // a sequence cut short at the end
      {"\xc3(", "\"\\ufffd(\""},                      // a lead byte without its continuation
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},             // an overlong form
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(common::json_string(c.text), c.json) << c.json;
}

TEST(JsonNumber, ShortestTextThatReadsBackTheSameDouble) {
  struct Case {
    double value;
    const char* json;
  };
  const Case cases[] = {
      {0.9, "0.9"},     {1.0, "1"},      {0.0, "0"},        {-2.0, "-2"},
      {0.001, "0.001"}, {1e-7, "1e-07"}, {1e300, "1e+300"}, {0.1 + 0.2, "0.30000000000000004"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::json_number(c.value), c.json);
    EXPECT_EQ(std::strtod(c.json, nullptr), c.value) << c.json;
  }
  EXPECT_EQ(common::json_number(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(common::json_number(std::numeric_limits<double>::quiet_NaN()), "null");
}

}  // namespace
