// Names read from files come out as text, never as markup, and the page stays valid UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "svg/escape.hpp"

namespace {

const std::string fffd = "\xEF\xBF\xBD";

TEST(Escape, TextAndAttributesOfGeneNames) {
  struct Case {
    std::string input, text, attribute;
  };
  const Case cases[] = {
      {"IL<8>", "IL&lt;8&gt;", "IL&lt;8&gt;"},
      {"A&B", "A&amp;B", "A&amp;B"},
      {"\"PAX5\"", "\"PAX5\"", "&quot;PAX5&quot;"},
      {"LCK's", "LCK's", "LCK&#39;s"},
      {"&amp;", "&amp;amp;", "&amp;amp;"},  // an entity in a name is text too
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xF0\x9F\x98\x80"},  // valid UTF-8 passes as it is
      {"a\tb\nc", "a\tb\nc", "a\tb\nc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(svg::escape_text(c.input), c.text) << c.input;
    EXPECT_EQ(svg::escape_attribute(c.input), c.attribute) << c.input;
  }
}

TEST(Escape, ReplacesWhatMarkupCannotHold) {
  struct Case {
    std::string input, output;
  };
  const Case cases[] = {
      {"a\x01"
       "b",
       "a" + fffd + "b"},                               // a control character
      {"x\x7F", "x" + fffd},                            // DEL
      {"\xFF", fffd},                                   // never a UTF-8 byte
      {"\xC0\xAF", fffd + fffd},                        // an overlong '/'
      {"\xED\xA0\x80", fffd + fffd + fffd},             // a UTF-16 surrogate
      {"\xE2\x82", fffd + fffd},                        // a sequence cut short by the end
      {"\xE2\x82<", fffd + fffd + "&lt;"},              // and by an ASCII byte
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(svg::escape_text(c.input), c.output) << c.input;
}

}  // namespace
