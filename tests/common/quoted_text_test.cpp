// The one quoting of found text in every program's messages.
#include "common/base/quoted_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedText, PrintableAsciiAsItIsEverythingElseEscaped) {
  const struct {
    std::string text, quoted;
  } cases[] = {
      {"0.8x", "'0.8x'"},
      {"", "''"},
      {"Gene 1::x\tIndex::1", "'Gene 1::x\\tIndex::1'"},
      {"it's a\\b", "'it\\x27s a\\x5cb'"},
      {std::string("1\0", 2), "'1\\x00'"},
      {"\x1b[31mred\x7f", "'\\x1b[31mred\\x7f'"},  // no terminal escape gets through
      {"\xCE\xB1-actin", "'\\xce\\xb1-actin'"},    // nor any byte beyond ASCII:
      {"\xE2\x80\xAE"
       "evil",
       "'\\xe2\\x80\\xaeevil'"},  // a right-to-left override
      {"\x89PNG", "'\\x89PNG'"},
      {std::string(40, 'a'), "'" + std::string(40, 'a') + "'"},
      {std::string(41, 'a'), "'" + std::string(40, 'a') + "...'"},
      {std::string(39, 'a') + "\t\t", "'" + std::string(39, 'a') + "\\t...'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(common::quoted(c.text), c.quoted);
  }
}

}  // namespace
