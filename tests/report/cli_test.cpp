// The command line and the page it writes: help, version and usage errors; the page of
// the fixture folder, of the bundled example and of wide and many-sample folders; where
// the page goes and that it replaces an older one whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/report/fixture_folder.hpp"
#include "tests/report/page_scan.hpp"
#include "tests/support/process.hpp"

namespace {

using report_tests::attribute_of;
using report_tests::count_tags;
using report_tests::element_with;
using test_support::ScratchDir;

// The quotes around the id make the match exact, so one id cannot match another that merely begins
// with it. Tests take an empty result to mean that the page lacks the figure.
std::string figure(const std::string& html, const std::string& id) {
  return element_with(html, "figure", "id=\"" + id + "\"");
}

// Counts only the rects of the cells group, so that rects drawn elsewhere in the heatmap do not
// change the number.
std::size_t cell_count(const std::string& figure_markup) {
  return count_tags(element_with(figure_markup, "g", "class=\"cells\""), "rect");
}

// The search resumes one character after the start of each match, so overlapping matches count
// too: "aa" occurs twice in "aaa". The markup searched for here cannot overlap itself, which makes
// the result a plain count.
std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

// Runs the report on `dir` and returns the page, checking the run's own report.
std::string report_on(const std::string& dir, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {REPORT_PATH, dir};
  args.insert(args.end(), more.begin(), more.end());
  const auto run = test_support::run_program(args);
  // ASSERT macros return without a value and so cannot be used in a function that returns a
  // string. After a failed run the page is therefore still read, and the later checks add their
  // own failures.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string page = test_support::read_file(report_tests::report_path(dir));
  // The program's whole output is one line with the page's path and its size in bytes, compared
  // here with the file as read back. Any further output fails every test that calls this function.
  EXPECT_EQ(run.out,
            report_tests::report_path(dir) + ": " + std::to_string(page.size()) + " bytes\n");
  return page;
}

TEST(Cli, HelpVersionAndUsageErrors) {
  const auto help = test_support::run_program({REPORT_PATH, "--help"});
  EXPECT_EQ(help.status, 0);
  // Only the start of the help is fixed, by a prefix test at position 0; the text after the usage
  // line may change freely.
  EXPECT_EQ(help.out.rfind("usage: geneclust-report DIR [-o FILE] [-n NAMES]\n", 0), 0u);
  const auto version = test_support::run_program({REPORT_PATH, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("geneclust-report ") + REPORT_VERSION + "\n");

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each message is about the arguments alone, so the folders and files named here need not exist.
  // The case with -n and --names shows that both spellings count as one option, and the one with
  // --output= that an empty name differs from a missing one.
  const Case cases[] = {
      {{}, "the result folder DIR is missing"},
      {{"a", "b"}, "one result folder expected, found 2 (a, b)"},
      {{"a", "-x"}, "unknown option -x"},
      {{"a", "-o"}, "option -o needs a file name"},
      {{"a", "-n", "x", "--names", "y"}, "option --names is given twice"},
      {{"a", "--output="}, "option --output needs a file name, not an empty one"},
      {{"a", "--bogus"}, "unknown option --bogus"},
      {{"a", "--help=x"}, "option --help takes no value"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {REPORT_PATH};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = test_support::run_program(args);
    // Status 2 marks a usage error, as opposed to status 1 for a page that cannot be created. The
    // message goes to the error stream only, and the output stream stays empty.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "geneclust-report: " + c.message +
                           "\nTry 'geneclust-report --help' for the usage.\n");
  }
}

TEST(Page, OfTheCrossValidatedFixtureWithNames) {
  ScratchDir dir;
  report_tests::copy_fixture_folder("cv", dir.path());
  const std::string page = report_on(dir.path(), {"-n", std::string(FIXTURES_DIR) + "/tiny.names"});
  EXPECT_TRUE(report_tests::external_references(page).empty());

  // One figure per part of the page, each with its text alternative.
  for (const char* id : {"figure-relevance", "figure-heatmap-relevant", "figure-heatmap-means",
                         "figure-clusters", "figure-accuracy", "figure-stability"}) {
    SCOPED_TRACE(id);
    const std::string markup = figure(page, id);
    ASSERT_FALSE(markup.empty());
    EXPECT_NE(markup.find("<title id=\"" + std::string(id) + "-title\">"), std::string::npos);
    EXPECT_NE(markup.find("<desc id=\"" + std::string(id) + "-desc\">"), std::string::npos);
  }
  // 8 genes by 8 samples in both heatmaps; 10 genes chosen in some fold; 5 accuracies.
  EXPECT_EQ(cell_count(figure(page, "figure-heatmap-relevant")), 64u);
  EXPECT_EQ(cell_count(figure(page, "figure-heatmap-means")), 64u);
  // The needle includes the closing bracket, so only groups with exactly this one attribute are
  // counted, one for each gene row.
  EXPECT_EQ(occurrences(figure(page, "figure-stability"), "<g class=\"gene\">"), 10u);
  EXPECT_EQ(
      count_tags(element_with(figure(page, "figure-accuracy"), "g", "class=\"bars\""), "rect"), 5u);
  // With 8 samples the accuracies are eighths: 7/8 is 87.50 %, 6/8 is 75.00 % and 5/8 is 62.50 %.
  for (const char* shown : {"87.50 %", "75.00 %", "62.50 %", "100.00 %", "6/8", "3 of 4 (75 %)"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  // Names as text, never as markup.
  EXPECT_NE(page.find(">CD19&lt;b&gt;<"), std::string::npos);
  EXPECT_NE(page.find("T&lt;cell&gt; (class 2): 4 samples"), std::string::npos);
  // Within text the ampersand must be escaped but double quotes may stand as they are, and the
  // page leaves them so.
  EXPECT_NE(page.find("B-cell &amp; \"pre-B\""), std::string::npos);
  // The raw name must not appear anywhere on the page, attributes and descriptions included, and
  // not just in the places checked above.
  EXPECT_EQ(page.find("CD19<b>"), std::string::npos);
  // Each gene's description beside its name, cut where the label is short.
  EXPECT_NE(figure(page, "figure-stability")
                .find(">CD19&lt;b&gt; \xC2\xB7 B-lymphocyte ant\xE2\x80\xA6<"),
            std::string::npos);
  EXPECT_NE(page.find("LCK's (kinase; gene 4)"), std::string::npos);
  EXPECT_EQ(page.find("class=\"warning\""), std::string::npos);
  // The run table from run.json.
  EXPECT_NE(page.find("<th>Similarity threshold</th><td>0.9</td>"), std::string::npos);
  EXPECT_NE(page.find("<th>Program</th><td>geneclust 0.2.0</td>"), std::string::npos);
  EXPECT_NE(page.find("<th>Command line</th><td>geneclust -f tiny.txt -o cv</td>"),
            std::string::npos);
  EXPECT_EQ(test_support::list_dir(dir.path()).size(), 16u);  // the fixture's 15 files and the page
}

TEST(Page, OfARunWithRepeatsPermutationsAndThresholds) {
  ScratchDir dir;
  // The table is copied into the scratch folder so that the run can name it by a relative path;
  // in_dir makes that folder the working one, and -o cv then creates the result folder inside it.
  test_support::write_file(dir.file("t.txt"),
                           test_support::read_file(std::string(FIXTURES_DIR) + "/tiny.txt"));
  const std::string names = std::string(FIXTURES_DIR) + "/tiny.names";
  const auto cv = test_support::run_program(
      {GENECLUST_CV_PATH, "-f", "t.txt", "-k", "4", "-n", names, "--repeats", "3", "--permutations",
       "10", "--thresholds", "0.8,0.9", "--inner-folds", "2", "-o", "cv"},
      test_support::in_dir(dir.path()));
  ASSERT_EQ(cv.status, 0) << cv.err;
  // The report reads the cv folder below the scratch folder, where the run above has put its
  // results, and its page is written there too.
  const std::string page = report_on(dir.file("cv"), {"-n", names});
  EXPECT_TRUE(report_tests::external_references(page).empty());
  for (const char* id : {"figure-accuracy", "figure-confusion", "figure-repeats",
                         "figure-permutations", "figure-thresholds", "figure-stability"}) {
    SCOPED_TRACE(id);
    const std::string markup = figure(page, id);
    ASSERT_FALSE(markup.empty());
    EXPECT_NE(markup.find("<desc id=\"" + std::string(id) + "-desc\">"), std::string::npos);
  }
  // Seven bars; seven matrices of two classes, named; three splits of seven rows; four rows
  // chosen inside the folds; two thresholds for each kind of gene.
  EXPECT_EQ(
      count_tags(element_with(figure(page, "figure-accuracy"), "g", "class=\"bars\""), "rect"), 7u);
  const std::string confusion = figure(page, "figure-confusion");
  EXPECT_EQ(occurrences(confusion, "<g class=\"confusion\">"), 7u);
  // Seven matrices of 2 x 2 cells make 28 rects, so the figure may hold no rect besides its cells.
  EXPECT_EQ(count_tags(confusion, "rect"), 28u);
  EXPECT_NE(confusion.find("true T&lt;cell&gt;, predicted B-cell &amp; \"pre-B\": "),
            std::string::npos);
  // One circle for each of the seven rows in each of the three splits: 3 x 7 = 21.
  EXPECT_EQ(count_tags(figure(page, "figure-repeats"), "circle"), 21u);
  EXPECT_EQ(occurrences(figure(page, "figure-permutations"), "class=\"observed\""), 4u);
  EXPECT_EQ(attribute_of(element_with(figure(page, "figure-permutations"), "svg", "role"),
                         "data-permutations"),
            "10");
  // Each of 3 x 4 folds chose one threshold of each kind.
  const std::string thresholds = figure(page, "figure-thresholds");
  EXPECT_NE(thresholds.find("of 12"), std::string::npos);
  // Two thresholds for each of the two kinds of gene give four labelled values.
  EXPECT_EQ(occurrences(thresholds, "<text class=\"value\""), 4u);
}

TEST(Page, OfTheBundledExample) {
  ScratchDir dir;
  const auto clustering = test_support::run_program(
      {GENECLUST_PATH, "-f", std::string(EXAMPLES_DIR) + "/all_leukaemia_b_vs_t_top2000.txt"},
      test_support::in_dir(dir.path()));
  ASSERT_EQ(clustering.status, 0) << clustering.err;
  const std::string page = report_on(dir.path());
  EXPECT_TRUE(report_tests::external_references(page).empty());
  // 128 samples, 50 clusters: 50 x 128 cells per heatmap, no cross-validation figures.
  EXPECT_EQ(cell_count(figure(page, "figure-heatmap-relevant")), 6400u);
  EXPECT_EQ(cell_count(figure(page, "figure-heatmap-means")), 6400u);
  // Relevance, the two heatmaps and the clusters. A folder without cross-validation results must
  // leave the other figures out altogether and not draw them empty.
  EXPECT_EQ(count_tags(page, "figure"), 4u);
  EXPECT_NE(page.find("This folder holds no geneclust-cv output"), std::string::npos);
  EXPECT_NE(page.find("<th>Table</th><td>128 samples \xC3\x97 2,000 genes, 2 classes</td>"),
            std::string::npos);
  EXPECT_NE(page.find("not recorded in this folder (geneclust's default is 0.9)"),
            std::string::npos);
}

TEST(Page, OfFiftyThousandGenesStaysSmall) {
  // The size of the widest bundled-data run, 128 x 50,500, with every cluster holding 1,000
  // members: nearly every rank has a marker and a point of the curve.
  ScratchDir dir;
  // The shape reads as class sizes, genes, clusters and members per cluster. The classes make 95 +
  // 33 = 128 samples, and 50 clusters of 1,000 members plus their 50 first genes use 50,050 of the
  // 50,500 genes.
  report_tests::write_synthetic_folder(dir.path(), {{95, 33}, 50500, 50, 1000});
  const std::string page = report_on(dir.path());
  EXPECT_LT(page.size(), 5'000'000u);
  const std::string relevance = figure(page, "figure-relevance");
  // The curve must pass through fewer points than there are genes; drawing every rank would make
  // the page grow with the table.
  EXPECT_LT(std::stoi(attribute_of(element_with(relevance, "svg", "role=\"img\""), "data-points")),
            50500);
  EXPECT_NE(relevance.find("Drawn through "), std::string::npos);
  // The clusters hold 50,000 members, so a circle for each of them would go far past this bound.
  EXPECT_LT(count_tags(relevance, "circle"), 10000u);
  EXPECT_EQ(cell_count(figure(page, "figure-heatmap-means")), 50u * 128u);
}

TEST(Page, MergesSamplesThatDoNotFitAcross) {
  // 400 + 300 samples in at most 300 columns: runs of 2 would need 200 + 150 = 350
  // columns, runs of 3 need 134 + 100 = 234.
  ScratchDir dir;
  report_tests::write_synthetic_folder(dir.path(), {{400, 300}, 4, 2, 1});
  const std::string page = report_on(dir.path());
  const std::string heatmap = figure(page, "figure-heatmap-relevant");
  const std::string svg = element_with(heatmap, "svg", "role=\"img\"");
  // Runs do not cross from one class to the other. The 400 samples give 133 full runs and one of a
  // single sample, hence "up to 3" in the text below; the 300 samples divide evenly into 100.
  EXPECT_EQ(attribute_of(svg, "data-columns"), "234");
  EXPECT_EQ(attribute_of(svg, "data-samples-per-column"), "3");
  // One row per cluster: 2 x 234 = 468 cells.
  EXPECT_EQ(cell_count(heatmap), 2u * 234u);
  EXPECT_NE(heatmap.find(
                "each of the 234 columns is the mean of up to 3 consecutive samples of one class"),
            std::string::npos);
}

TEST(Page, OfAFolderWithoutClusters) {
  // Result tables of no column hold the labels alone; every figure still stands.
  ScratchDir dir;
  // Three samples in two classes, two genes and no cluster: no cluster file is written, and each
  // row of the two tables holds just its class label.
  report_tests::write_synthetic_folder(dir.path(), {{2, 1}, 2, 0, 0});
  const std::string page = report_on(dir.path());
  EXPECT_EQ(cell_count(figure(page, "figure-heatmap-relevant")), 0u);
  EXPECT_NE(page.find("No cluster was grown, so there is no gene to show."), std::string::npos);
  EXPECT_NE(page.find("<th>Clusters</th><td>0: no gene had a relevance above 0</td>"),
            std::string::npos);
  EXPECT_EQ(count_tags(figure(page, "figure-clusters"), "rect"), 2u);  // the legend's two
}

TEST(Page, SaysWhenTheBestGeneCarriesLittleInformation) {
  // Both classes span the same values of both genes: relevance 0 throughout.
  ScratchDir dir;
  // The first line gives samples, genes and classes; each later row holds two gene values and the
  // class. Class 1 has the values 1 and 2 in both genes, and so has class 2, so neither gene can
  // tell them apart.
  test_support::write_file(dir.file("t.txt"), "4 2 2\n1 1 1\n1 1 2\n2 2 1\n2 2 2\n");
  const auto clustering =
      test_support::run_program({GENECLUST_PATH, "-f", "t.txt"}, test_support::in_dir(dir.path()));
  ASSERT_EQ(clustering.status, 0) << clustering.err;
  const std::string page = report_on(dir.path());
  // The search is limited to the cross-validation section, so the warning must stand there even
  // though this folder holds the results of a clustering only.
  EXPECT_NE(element_with(page, "section", "id=\"cross-validation\"")
                .find("<p class=\"warning\">Warning: the most relevant gene has a relevance of "
                      "only 0.0000 (below 0.05): the dependency degree hardly separates these "
                      "classes"),
            std::string::npos);
}

TEST(Output, GoesWhereToldAndReplacesAnOlderPageWhole) {
  // The page goes to a second folder, so that the test can list that folder alone and also see
  // that nothing was written to the default place.
  ScratchDir dir, elsewhere;
  report_tests::copy_fixture_folder("cv", dir.path());
  const std::string target = elsewhere.file("page.html");
  test_support::write_file(target, "an older page");
  const auto run = test_support::run_program({REPORT_PATH, "-o", target, dir.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  // The page's first line at position 0 shows that the older text was replaced and not appended
  // to.
  EXPECT_EQ(test_support::read_file(target).rfind("<!DOCTYPE html>\n", 0), 0u);
  // The page must be the only entry, so a temporary file left behind by the writing would fail
  // here.
  EXPECT_EQ(test_support::list_dir(elsewhere.path()), (std::vector<std::string>{"page.html"}));
  EXPECT_FALSE(test_support::file_exists(report_tests::report_path(dir.path())));

  // The page's name in every spelling of the option, before or after the folder.
  for (const std::vector<std::string>& spelling :
       {std::vector<std::string>{dir.path(), "--output=" + target},
        {dir.path(), "--output", target},
        {"-o" + target, dir.path()},
        {"--out", target, dir.path()}}) {
    SCOPED_TRACE(spelling.front());
    // Without a fresh older page in each round, the page written for the spelling before would
    // satisfy the check even if this run wrote nothing. The spellings include a value joined to -o
    // and the shortened --out.
    test_support::write_file(target, "an older page");
    std::vector<std::string> args = {REPORT_PATH};
    args.insert(args.end(), spelling.begin(), spelling.end());
    const auto spelled = test_support::run_program(args);
    EXPECT_EQ(spelled.status, 0) << spelled.err;
    EXPECT_EQ(test_support::read_file(target).rfind("<!DOCTYPE html>\n", 0), 0u);
  }

  // The folder "no" does not exist and the program must not create it. The arguments are well
  // formed, so the status is 1 and the message names the target with the system's reason, without
  // the hint about the usage.
  const auto unwritable =
      test_support::run_program({REPORT_PATH, dir.path(), "-o", elsewhere.file("no/page.html")});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "geneclust-report: " + elsewhere.file("no/page.html") +
                                ": cannot be created: No such file or directory\n");
}

}  // namespace
