// The names file read by every program that takes one, by the same rules: a hand-written file
// that one program takes, every program takes, and a file naming another gene count is refused
// alike wherever the count is known.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.hpp"

namespace {

using test_support::run_program;
using test_support::ScratchDir;

const std::string table = std::string(FIXTURES_DIR) + "/tiny.txt";  // 8 samples, 10 genes

// "1 <TAB>G1" to "GENES <TAB>GGENES", each number after a blank, with a comment on top.
std::string hand_written_names(int genes) {
  std::string text = "# written by hand\r\n# class 1\tfirst\r\n";
  for (int g = 1; g <= genes; ++g) {
    const std::string number = std::to_string(g);
    text.append(" ").append(number).append(" \tG").append(number).append("\r\n");
  }
  return text;
}

TEST(NamesAcrossPrograms, AHandWrittenFileIsTakenByEveryProgram) {
  ScratchDir dir;
  test_support::write_file(dir.file("hand.names"), hand_written_names(10));
  ASSERT_EQ(run_program({GENECLUST_PATH, "-f", table, "-o", dir.path()}).status, 0);

  const auto named = run_program(
      {SAMPLETABLE_PATH, "names", dir.file("hand.names"), dir.file("RelevanceValues_1.txt")});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.out.find("\tG"), std::string::npos) << named.out;

  const auto report = run_program(
      {REPORT_PATH, dir.path(), "-n", dir.file("hand.names"), "-o", dir.file("page.html")});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_NE(test_support::read_file(dir.file("page.html")).find("G1"), std::string::npos);

  ScratchDir cv;
  const auto folds = run_program(
      {GENECLUST_CV_PATH, "-f", table, "-k", "2", "-o", cv.path(), "-n", dir.file("hand.names")});
  EXPECT_EQ(folds.status, 0) << folds.err;
  EXPECT_NE(test_support::read_file(cv.file("cv_genes.tsv")).find("\tG"), std::string::npos);
}

TEST(NamesAcrossPrograms, AnotherGeneCountIsRefusedWhereverTheCountIsKnown) {
  for (const int genes : {9, 11}) {
    SCOPED_TRACE(std::to_string(genes) + " names for 10 genes");
    ScratchDir dir;
    const std::string names = dir.file("wrong.names");
    test_support::write_file(names, hand_written_names(genes));
    ASSERT_EQ(run_program({GENECLUST_PATH, "-f", table, "-o", dir.path()}).status, 0);
    const std::string named = names + ": names " + std::to_string(genes) + " genes, but ";

    const auto report = run_program({REPORT_PATH, dir.path(), "-n", names});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.err, "geneclust-report: " + named + "the ranking " +
                              dir.file("RelevanceValues_1.txt") + " has 10\n");
    EXPECT_FALSE(test_support::file_exists(dir.file("report.html")));

    ScratchDir cv;
    const auto folds =
        run_program({GENECLUST_CV_PATH, "-f", table, "-k", "2", "-o", cv.path(), "-n", names});
    EXPECT_EQ(folds.status, 1);
    EXPECT_EQ(folds.err, "geneclust-cv: " + named + "the table " + table + " has 10\n");
    EXPECT_EQ(test_support::list_dir(cv.path()), std::vector<std::string>{});
  }
}

}  // namespace
