// The test's own check for external resources finds what a browser would fetch, so that
// finding nothing in a report means something.
#include <gtest/gtest.h>

#include <string>

#include "tests/report/page_scan.hpp"

namespace {

TEST(PageScan, FindsWhatABrowserWouldFetch) {
  const std::string page =
      "<html><head><style>a { color: red } .x { background: url( 'http://h/i.png') }</style>"
      "<link rel=stylesheet href=https://h/a.css></head><body>"
      "<a href=\"#run\">run</a><img src=\"file:///etc/x.png\">"
      "<svg><image xlink:href=\"http://h/y.png\"/><rect style=\"fill: url(#g)\"/></svg>"
      "<p>src=\"text is not a tag\"</p></body></html>";
  EXPECT_EQ(report_tests::external_references(page),
            (std::vector<std::string>{"a style loads url( 'http://h/i.png') }", "a <link> element",
                                      "<link href=\"https://h/a.css\">", "a <img> element",
                                      "<img src=\"file:///etc/x.png\">",
                                      "<image xlink:href=\"http://h/y.png\">"}));
}

}  // namespace
