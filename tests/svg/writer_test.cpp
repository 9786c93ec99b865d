// The markup writer: elements in order, escaped values, numbers in the exact formatting.
#include <gtest/gtest.h>

#include <stdexcept>

#include "svg/number_text.hpp"
#include "svg/writer.hpp"

namespace {

TEST(Writer, WritesNestedElementsWithEscapedAttributesAndText) {
  svg::Writer out;
  out.open("svg", svg::Attributes().set("width", 12.25).set("data-name", "a<\"b\">"));
  out.element("title", "T & U");
  out.leaf("rect", svg::Attributes().set("x", -0.04).set("y", 3).set("height", 1.05, 2));
  out.open("text");
  out.text("1 < 2");
  out.close();
  out.close();
  // 12.25 is exactly between 12.2 and 12.3: printf's rounding keeps the even 12.2;
  // -0.04 rounds to -0.0, written as 0.
  EXPECT_EQ(out.markup(),
            "<svg width=\"12.2\" data-name=\"a&lt;&quot;b&quot;&gt;\"><title>T &amp; U</title>"
            "<rect x=\"0\" y=\"3\" height=\"1.05\"/><text>1 &lt; 2</text></svg>");
}

TEST(Writer, RefusesElementsOutOfOrder) {
  svg::Writer out;
  EXPECT_THROW(out.close(), std::logic_error);
  out.open("g");
  EXPECT_THROW(out.markup(), std::logic_error);
}

TEST(NumberText, RoundsAsPrintfAndDropsTrailingZeros) {
  EXPECT_EQ(svg::number_text(2.5, 2), "2.5");
  EXPECT_EQ(svg::number_text(3.0), "3");
  EXPECT_EQ(svg::number_text(0.15, 1), "0.1");  // 0.15 is stored just below 0.15
  EXPECT_EQ(svg::number_text(-1.96, 1), "-2");
  EXPECT_EQ(svg::fixed_text(100.0, 2), "100.00");
  EXPECT_EQ(svg::grouped_integer(999), "999");
  EXPECT_EQ(svg::grouped_integer(1000), "1,000");
  EXPECT_EQ(svg::grouped_integer(50500), "50,500");
  EXPECT_EQ(svg::grouped_integer(-1234567), "-1,234,567");
}

}  // namespace
