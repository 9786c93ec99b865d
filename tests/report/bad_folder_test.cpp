// A missing, malformed or inconsistent result file stops the run with one line naming the
// file, status 1, and no report: neither a new one nor a half-written one, and an older
// report stays as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/report/fixture_folder.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::ScratchDir;

// Changes the first match only. A text that is not found fails the test, but ASSERT_NE returns
// from this helper alone: the file stays as it was and the caller carries on.
void replace_in_file(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = test_support::read_file(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << path;
  text.replace(at, from.size(), to);
  test_support::write_file(path, text);
}

// Fails when there is nothing to remove, so a case cannot pass by leaving the folder as it was.
void remove_file(const std::string& path) {
  ASSERT_EQ(std::remove(path.c_str()), 0) << path;
}

// The message is compared as the beginning of standard error, so it may stop before a part that
// depends on the scratch folder, as "differs from 8 8 2 (" does.
struct Case {
  const char* what;
  std::function<void(const std::string& dir)> spoil;
  std::string file;     // the file the message names, in the folder
  std::string message;  // what follows "geneclust-report: DIR/FILE"
};

// Every case gets its own copy of a complete folder, spoils it, runs the program once and then
// compares status, both output streams, the file names and the older report.
TEST(BadFolder, NamesTheFileAndWritesNoReport) {
  const Case cases[] = {
      {"ranking missing", [](const std::string& d) { remove_file(d + "/RelevanceValues_1.txt"); },
       "RelevanceValues_1.txt", ": No such file or directory"},
      {"ranking without its empty first line",
       [](const std::string& d) {
         test_support::write_file(d + "/RelevanceValues_1.txt", "Gene 1::1.000000\tIndex::1");
       },
       "RelevanceValues_1.txt",
       ":1: expected the empty first line of a ranking, found 'Gene 1::1.000000\\tIndex::1'"},
      {"ranking line malformed",
       [](const std::string& d) {
         replace_in_file(d + "/RelevanceValues_1.txt", "Gene 3::", "Gene 3:");
       },
       "RelevanceValues_1.txt",
       ":4: expected 'Gene <rank>::<relevance><TAB>Index::<gene>', found 'Gene "
       "3:1.000000\\tIndex::3'"},
      {"gene ranked twice",
       [](const std::string& d) {
         replace_in_file(d + "/RelevanceValues_1.txt", "Index::5", "Index::1");
       },
       "RelevanceValues_1.txt", ":5: gene 1 is ranked twice (also at rank 1)"},
      {"cluster file missing", [](const std::string& d) { remove_file(d + "/Cluster-3"); },
       "Cluster-3", ": missing: the result tables hold 3 or more clusters"},
      {"cluster sign not 1 or -1",
       [](const std::string& d) { test_support::write_file(d + "/Cluster-7", "8 1\n7 2"); },
       "Cluster-7", ":2: expected '<0-based column> 1' or '<column> -1', found '7 2'"},
      {"gene in two clusters",
       [](const std::string& d) { test_support::write_file(d + "/Cluster-2", "1 1\n0 1"); },
       "Cluster-2", ":2: column 0 is already in cluster 1"},
      {"result table cut short",
       [](const std::string& d) {
         // Takes out the whole last row with its newline. The header still promises 8 samples, so
         // the end of the file comes where value 1 of sample 8 should be.
         replace_in_file(
             d + "/actualgenes.txt",
             "1.043498 -0.961955 1.166146 -0.911134 0.831905 0.218218 1.118518 -0.238342 2\n", "");
       },
       "actualgenes.txt",
       ": sample 8: expected value 1 of 8 (a real number), found the end of the file"},
      {"negative column count",
       [](const std::string& d) { replace_in_file(d + "/meangenes.txt", "8 8 2", "8 -8 2"); },
       "meangenes.txt",
       ": header: expected the number of columns (a whole number of 0 or more), found '-8'"},
      {"result tables disagree",
       [](const std::string& d) { replace_in_file(d + "/meangenes.txt", "8 8 2", "8 8 3"); },
       "meangenes.txt", ": the header 8 8 3 differs from 8 8 2 ("},
      {"run record not JSON",
       [](const std::string& d) {
         // Columns count from 1: the comma is character 15, and the brace after it, where a name
         // should begin, is character 16.
         test_support::write_file(d + "/run.json", "{\"clusters\": 8,}");
       },
       "run.json", ":1:16: expected a member name in double quotes, found '}'"},
      {"run record value of the wrong kind",
       [](const std::string& d) {
         // In quotes the value is a JSON string, so the syntax is right and only the kind is
         // wrong.
         test_support::write_file(d + "/run.json", "{\"threshold\": \"0.9\"}");
       },
       "run.json", ": \"threshold\" must be a number"},
      {"run record of another table",
       [](const std::string& d) {
         // Valid JSON of the right kind, but the tables hold 8 samples.
         test_support::write_file(d + "/run.json", "{\"input\": {\"samples\": 9}}");
       },
       "run.json", ": \"input.samples\" is 9, but "},
      {"one cross-validation file missing",
       [](const std::string& d) { remove_file(d + "/cv_genes.tsv"); }, "cv_genes.tsv",
       ": missing, though the folder holds other cross-validation results"},
      {"accuracy at odds with its counts",
       [](const std::string& d) {
         replace_in_file(d + "/cv_accuracy.tsv", "6\t8\t75.00", "6\t8\t70.00");
       },
       "cv_accuracy.tsv", ":3: the accuracy 70.00 is not 6 of 8"},
      {"a sample without its prediction",
       [](const std::string& d) {
         // Seven rows are left, each well formed, so only the comparison with the number of
         // samples can tell.
         replace_in_file(d + "/cv_predictions.tsv", "8\t4\t2\t2\t2\t2\n", "");
       },
       "cv_predictions.tsv", ": expected a row for each of the 8 samples, found 7 rows"},
      {"a gene chosen in more folds than there are",
       [](const std::string& d) {
         replace_in_file(d + "/cv_genes.tsv", "1\t4\t0\t4", "1\t4\t1\t4");
       },
       "cv_genes.tsv", ":2: counts more than the 4 folds of the predictions"},
      {"a confusion matrix that is not square",
       [](const std::string& d) {
         // Both cells are for true label 1. Labels 1 and 2 need four cells, and the two for true
         // label 2 are not there.
         test_support::write_file(d + "/cv_confusion.tsv",
                                  "features\tselection\ttrue\tpredicted\tcount\n"
                                  "full\tnone\t1\t1\t7\nfull\tnone\t1\t2\t1\n");
       },
       "cv_confusion.tsv", ": expected a square matrix of counts for each of the 5 rows"},
      {"a confusion matrix that does not hold every sample",
       [](const std::string& d) {
         // Five rows of four cells make complete 2 by 2 matrices, so the shape passes and the sum
         // is what fails: 3 + 0 + 1 + 3 = 7. All five are short by one sample, and the message
         // names the first.
         std::string text = "features\tselection\ttrue\tpredicted\tcount\n";
         for (const char* row : {"full\tnone", "relevant\tinside_folds", "mean\tinside_folds",
                                 "relevant\tall_samples", "mean\tall_samples"})
           for (const char* cells : {"\t1\t1\t3\n", "\t1\t2\t0\n", "\t2\t1\t1\n", "\t2\t2\t3\n"})
             text += std::string(row) + cells;
         test_support::write_file(d + "/cv_confusion.tsv", text);
       },
       "cv_confusion.tsv", ": the counts of full none add up to 7, not the 8 samples"},
      {"repeats of other rows",
       [](const std::string& d) {
         // Five data rows, as many as cv_accuracy.tsv has, so the names are at fault and not the
         // number of rows. The first should be full none but is mean none.
         test_support::write_file(d + "/cv_repeats.tsv",
                                  "seed\tfeatures\tselection\tcorrect\tsamples\taccuracy\n"
                                  "1\tmean\tnone\t7\t8\t87.50\n1\tx\ty\t0\t8\t0\n"
                                  "1\tx\ty\t0\t8\t0\n1\tx\ty\t0\t8\t0\n1\tx\ty\t0\t8\t0\n");
       },
       "cv_repeats.tsv", ":2: expected the row 'full<TAB>none' of cv_accuracy.tsv"},
      {"permutations without their test",
       [](const std::string& d) {
         // The file written here is not the one the message names: its presence is what makes
         // cv_permutation_test.tsv required.
         test_support::write_file(d + "/cv_permutations.tsv",
                                  "permutation\tfeatures\tselection\tcorrect\tsamples\taccuracy\n");
       },
       "cv_permutation_test.tsv", ": No such file or directory"},
      {"permutations of no run",
       [](const std::string& d) {
         // Both files are written, so neither is reported as missing; with headers alone they hold
         // no run at all.
         test_support::write_file(d + "/cv_permutations.tsv",
                                  "permutation\tfeatures\tselection\tcorrect\tsamples\taccuracy\n");
         test_support::write_file(d + "/cv_permutation_test.tsv",
                                  "features\tselection\taccuracy\tpermuted_mean\tp_value\n");
       },
       "cv_permutations.tsv", ": expected the 5 rows of cv_accuracy.tsv for every run"},
      {"a threshold neither chosen nor not",
       [](const std::string& d) {
         // The other columns are filled in plausibly, so that the word in the last one is what
         // gets reported.
         test_support::write_file(d + "/cv_thresholds.tsv",
                                  "seed\tfold\tfeatures\tthreshold\tcorrect\tsamples\tchosen\n"
                                  "1\t1\trelevant\t0.9\t5\t6\tyes\n");
       },
       "cv_thresholds.tsv", ":2: expected 1 for the chosen threshold, else 0"},
  };
  for (const Case& c : cases) {
    // Adds the case's name to each failure below, also to those raised in the helpers that spoil
    // calls.
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    report_tests::copy_fixture_folder("cv", dir.path());
    // Put there before the run, so that a report written in spite of the error would show as
    // changed contents.
    test_support::write_file(report_tests::report_path(dir.path()), "an older report");
    c.spoil(dir.path());
    // Listed after the spoiling, so that a file the case removed or added is not taken for a
    // change made by the program.
    const std::vector<std::string> before = test_support::list_dir(dir.path());

    const auto run = test_support::run_program({REPORT_PATH, dir.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::string expected = "geneclust-report: " + dir.file(c.file) + c.message;
    EXPECT_EQ(run.err.substr(0, expected.size()), expected) << run.err;
    // The first newline must be the last character. For empty output both sides would be npos and
    // agree, so it is the comparison above that demands a message.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_EQ(test_support::list_dir(dir.path()), before);
    EXPECT_EQ(test_support::read_file(report_tests::report_path(dir.path())), "an older report");
  }
}

// The folder itself stays intact and is shared by the cases; only the names file, passed with -n,
// is replaced before each run. Here the whole of standard error is compared, not just its
// beginning.
TEST(BadFolder, NamesFileAtOddsWithTheFolder) {
  ScratchDir dir;
  report_tests::copy_fixture_folder("cv", dir.path());
  const std::string names = dir.file("genes.names");
  struct Case {
    std::string contents, message;
  };
  const Case cases[] = {
      {"# class 1\tB\n1\tA\n2\tB\n",
       names + ": names 2 genes, but the ranking " + dir.file("RelevanceValues_1.txt") + " has 10"},
      {"1\tA\n3\tC\n",
       names + ":2: expected the line of gene 2 (number<TAB>name<TAB>description), found '3\\tC'"},
      {"x\tA\n",
       names + ":1: expected the line of gene 1 (number<TAB>name<TAB>description), found 'x\\tA'"},
      {"# class one\tB\n",
       names + ":1: expected '# class <label><TAB><name>', found '# class one\\tB'"},
  };
  for (const Case& c : cases) {
    test_support::write_file(names, c.contents);
    const auto run = test_support::run_program({REPORT_PATH, dir.path(), "-n", names});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "geneclust-report: " + c.message + "\n");
  }
  // One check after the loop covers all the runs, since a report left by any of them would still
  // be there.
  EXPECT_FALSE(test_support::file_exists(report_tests::report_path(dir.path())));
}

// A path that exists but is a plain file gets a message of its own, while a path to nothing gets
// the system's text for a missing file.
TEST(BadFolder, NotAFolder) {
  ScratchDir dir;
  test_support::write_file(dir.file("table.txt"), "1 1 1\n0 1\n");
  const auto file = test_support::run_program({REPORT_PATH, dir.file("table.txt")});
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.err, "geneclust-report: " + dir.file("table.txt") +
                          ": not a folder (give the folder geneclust wrote)\n");
  const auto missing = test_support::run_program({REPORT_PATH, dir.file("nothing")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "geneclust-report: " + dir.file("nothing") + ": No such file or directory\n");
}

}  // namespace
