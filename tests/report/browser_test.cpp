// The page in a real browser: headless Chromium renders the report of the bundled example,
// of the cross-validated fixture and of a run with repeats, permutations and thresholds; the DOM it
// builds holds every figure with its text alternative, the heatmaps hold one cell per gene and
// sample, nothing is loaded from outside the page, and a screenshot 1,280 px wide is left in the
// build folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tests/report/fixture_folder.hpp"
#include "tests/report/headless_browser.hpp"
#include "tests/report/page_scan.hpp"
#include "tests/support/process.hpp"

namespace {

using report_tests::count_tags;
using report_tests::element_with;

// What a rendered page must show. The ids have to cover the whole page, since their number is
// compared with the count of figure elements, so a figure missing from the list fails the check as
// well.
struct Expected {
  std::vector<std::string> figures;
  std::size_t cells_per_heatmap;
};

// Renders `dir`'s report, checks the DOM against `expected` and leaves a screenshot at
// TEST_BINARY_DIR/report/`shot`.
void check_in_browser(const std::string& chromium, const std::string& dir, const Expected& expected,
                      const std::string& shot) {
  const std::string url = "file://" + report_tests::report_path(dir);
  // Chromium prints the document as it stands after parsing, so the checks below see what the
  // browser built and not the bytes of the file.
  const auto dom = report_tests::run_headless(chromium, url, {"--dump-dom"});
  ASSERT_EQ(dom.status, 0) << dom.err;
  ASSERT_NE(dom.out.find("<h1>geneclust report</h1>"), std::string::npos) << dom.out.substr(0, 500);

  const std::vector<std::string> external = report_tests::external_references(dom.out);
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(external.empty()) << external.front();
  // The count finds figures beyond those expected; the loop after it finds those that are missing.
  EXPECT_EQ(count_tags(dom.out, "figure"), expected.figures.size());
  for (const std::string& id : expected.figures) {
    SCOPED_TRACE(id);
    const std::string figure = element_with(dom.out, "figure", "id=\"" + id + "\"");
    ASSERT_FALSE(figure.empty());
    const std::string svg = element_with(figure, "svg", "role=\"img\"");
    EXPECT_NE(svg.find("aria-labelledby=\"" + id + "-title " + id + "-desc\""), std::string::npos);
    EXPECT_NE(svg.find("<title id=\"" + id + "-title\">"), std::string::npos);
    EXPECT_NE(svg.find("<desc id=\"" + id + "-desc\">"), std::string::npos);
    // rfind with position 0 tests for a prefix: figure-heatmap-means passes, figure-relevance does
    // not. Only the rects inside the cells group are counted, so others in the figure do not
    // matter.
    if (id.rfind("figure-heatmap-", 0) == 0) {
      EXPECT_EQ(count_tags(element_with(figure, "g", "class=\"cells\""), "rect"),
                expected.cells_per_heatmap);
    }
  }

  const std::string shot_path = std::string(TEST_BINARY_DIR) + "/report/" + shot;
  // A screenshot left by an earlier run would satisfy the size check even if the browser wrote
  // nothing now. The result is ignored because the file may well not exist yet.
  std::remove(shot_path.c_str());
  const auto screenshot = report_tests::run_headless(
      chromium, url, {"--window-size=1280,4000", "--screenshot=" + shot_path});
  ASSERT_EQ(screenshot.status, 0) << screenshot.err;
  EXPECT_EQ(report_tests::png_size(shot_path), (std::pair<unsigned, unsigned>{1280, 4000}));
  std::cout << "screenshot of " << url << ": " << shot_path << std::endl;
}

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running, so each test below can count on a path
    // that is not empty.
    chromium_ = report_tests::find_chromium();
    if (chromium_.empty())
      GTEST_SKIP() << "chromium is not on PATH, so the page is not rendered here; "
                      "install Debian's chromium package to run this test (CI does)";
  }
  std::string chromium_;
};

TEST_F(Browser, ShowsTheBundledExample) {
  test_support::ScratchDir dir;
  // No output folder is named, so the results land in the working folder, which is the one the
  // report reads next.
  const auto clustering = test_support::run_program(
      {GENECLUST_PATH, "-f", std::string(EXAMPLES_DIR) + "/all_leukaemia_b_vs_t_top2000.txt"},
      test_support::in_dir(dir.path()));
  ASSERT_EQ(clustering.status, 0) << clustering.err;
  const auto report = test_support::run_program({REPORT_PATH, dir.path()});
  ASSERT_EQ(report.status, 0) << report.err;
  // 50 clusters of 128 samples: 50 x 128 cells.
  check_in_browser(
      chromium_, dir.path(),
      {{"figure-relevance", "figure-heatmap-relevant", "figure-heatmap-means", "figure-clusters"},
       6400},
      "example-report.png");
}

TEST_F(Browser, ShowsTheCrossValidatedFixture) {
  test_support::ScratchDir dir;
  report_tests::copy_fixture_folder("cv", dir.path());
  const auto report = test_support::run_program(
      {REPORT_PATH, dir.path(), "-n", std::string(FIXTURES_DIR) + "/tiny.names"});
  ASSERT_EQ(report.status, 0) << report.err;
  // 8 clusters of 8 samples.
  check_in_browser(chromium_, dir.path(),
                   {{"figure-relevance", "figure-heatmap-relevant", "figure-heatmap-means",
                     "figure-clusters", "figure-accuracy", "figure-stability"},
                    64},
                   "cv-report.png");
}

TEST_F(Browser, ShowsTheFiguresOfRepeatsPermutationsAndThresholds) {
  test_support::ScratchDir dir;
  // Repeats, permutations and thresholds bring four figures that the cross-validated fixture
  // lacks: confusion, repeats, permutations and thresholds.
  const auto cv = test_support::run_program(
      {GENECLUST_CV_PATH, "-f", std::string(EXAMPLES_DIR) + "/noise_40x500.txt", "--repeats", "4",
       "--permutations", "20", "--thresholds", "0.7,0.8,0.9", "--inner-folds", "3", "-j", "2"},
      test_support::in_dir(dir.path()));
  ASSERT_EQ(cv.status, 0) << cv.err;
  const auto report = test_support::run_program({REPORT_PATH, dir.path()});
  ASSERT_EQ(report.status, 0) << report.err;
  // 50 clusters of 40 samples.
  check_in_browser(chromium_, dir.path(),
                   {{"figure-relevance", "figure-heatmap-relevant", "figure-heatmap-means",
                     "figure-clusters", "figure-accuracy", "figure-confusion", "figure-repeats",
                     "figure-permutations", "figure-thresholds", "figure-stability"},
                    2000},
                   "cv-rounds-report.png");
}

}  // namespace
