// Splitting delimited lines into cells, quoted and plain, choosing the separator, and
// comparing words without regard to case.
#include "sampletable/fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sampletable::Dialect;
using sampletable::split_cells;
using Cells = std::vector<std::string>;

// Small literal lines are fed to the field functions and the exact cells, error text, separator or
// verdict is compared. A dialect pairs a separator with whether quotes have a meaning, and
// splitting reports failure through an error string owned by the caller.
TEST(SplitCells, KeepsEmptyCellsAndUnquotes) {
  const Dialect csv{',', true};
  const Dialect gct{'\t', false};
  const struct {
    const char* line;
    Dialect dialect;
    Cells cells;
  } cases[] = {
      {"", csv, {""}},
      {"a,,b,", csv, {"a", "", "b", ""}},
      {"\"\",\"x,y\",\"say \"\"hi\"\"\"", csv, {"", "x,y", "say \"hi\""}},
      {"a\"b,c", csv, {"a\"b", "c"}},  // a quote inside a cell is an ordinary character
      {"\"q\"\t1\t\t", gct, {"\"q\"", "1", "", ""}},
      {"a,b\tc", gct, {"a,b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    EXPECT_EQ(split_cells(c.line, c.dialect, error), c.cells);
    EXPECT_EQ(error, "");
    // The tab-only splitter takes no dialect, so it is held to the same cells just for the rows
    // whose dialect is unquoted tabs.
    if (!c.dialect.quoted && c.dialect.separator == '\t') {
      EXPECT_EQ(sampletable::split_tab_cells(c.line), c.cells);
    }
  }
}

// An empty result is a clear sign of failure, because even an empty line splits into one empty
// cell. In the second row the doubled quote stands for a quote character, so the cell is still
// open at the end. Cells are counted from 1 in the message.
TEST(SplitCells, RefusesBrokenQuotes) {
  const Dialect csv{',', true};
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"a,\"b", "a quoted cell is not closed before the end of the line"},
      {"a,\"b\"\"", "a quoted cell is not closed before the end of the line"},
      {"a,\"b\"c,d", "text after the closing quote of cell 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    EXPECT_TRUE(split_cells(c.line, csv, error).empty());
    EXPECT_EQ(error, c.error);
  }
}

TEST(DetectSeparator, TabThenSemicolonThenCommaAndTabByDefault) {
  EXPECT_EQ(sampletable::detect_separator("id\tname, long\tx;y"), '\t');
  EXPECT_EQ(sampletable::detect_separator("id,a,b"), ',');
  EXPECT_EQ(sampletable::detect_separator(";a;b"), ';');
  // A comma inside quotes does not count against the semicolons; one outside does.
  EXPECT_EQ(sampletable::detect_separator("id;\"a,1\";b"), ';');
  // Two semicolons lose to a single unquoted comma, so presence decides and not the larger count.
  EXPECT_EQ(sampletable::detect_separator("id;a,1;b"), ',');
  EXPECT_EQ(sampletable::detect_separator("id"), '\t');
}

TEST(EqualsIgnoringCase, IgnoresOnlyTheCaseOfLetters) {
  EXPECT_TRUE(sampletable::equals_ignoring_case("Description", "dEsCrIpTiOn"));
  EXPECT_TRUE(sampletable::equals_ignoring_case("#n/a", "#N/A"));
  EXPECT_TRUE(sampletable::equals_ignoring_case("", ""));
  EXPECT_FALSE(sampletable::equals_ignoring_case("name", "names"));
  // Blanks count as characters and are not trimmed, so a caller wanting that must trim first.
  EXPECT_FALSE(sampletable::equals_ignoring_case("name ", "name"));
  EXPECT_FALSE(sampletable::equals_ignoring_case("Nome", "name"));
}

}  // namespace
