// geneclust-cv's results class by class: a confusion matrix worked by hand on a tiny table, and
// on larger ones matrices that hold every sample once, whose diagonals are the accuracy rows and
// whose inside-fold rows are the predictions file's, with class names from a names file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/crossval/cv_runs.hpp"
#include "tests/support/process.hpp"

namespace {

using cv_test::run_in;
using cv_test::tsv_rows;
using test_support::read_file;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::write_file;

TEST(CvClasses, ConfusionOfEveryValueWorkedByHand) {
  // One gene, leave-one-out, K = 2 neighbours among the 5 others; a tie goes to label 1, the
  // first to appear. Sample 1 (value 1): 2 and 3 vote 1 and 2, so 1. Sample 2: 1 and 3, so 1.
  // Sample 3: 2 and 1, so 1. Sample 4 (10): 5 and 6 vote 2 and 1, so 1. Sample 5: 4 and 6,
  // so 1. Sample 6 (12): 5 and 4, so 2. True 1 predicted 1: samples 1, 2; true 1 predicted 2:
  // sample 6; true 2 predicted 1: samples 3, 4, 5; none right of class 2.
  ScratchDir dir;
  write_file(dir.file("t.txt"), "6 1 2\n1 1\n2 1\n3 2\n10 2\n11 2\n12 1\n");
  const RunResult run = run_in(dir, {"-f", "t.txt", "-k", "6"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string confusion = read_file(dir.file("cv_confusion.tsv"));
  EXPECT_EQ(confusion.substr(0, confusion.find("\nrelevant")),
            "features\tselection\ttrue\tpredicted\tcount\n"
            "full\tnone\t1\t1\t2\n"
            "full\tnone\t1\t2\t1\n"
            "full\tnone\t2\t1\t3\n"
            "full\tnone\t2\t2\t0");
  const std::string classes = read_file(dir.file("cv_classes.tsv"));
  EXPECT_EQ(classes.substr(0, classes.find("\nrelevant")),
            "features\tselection\tclass\tsamples\tcorrect\trecall\tbalanced_accuracy\n"
            "full\tnone\t1\t3\t2\t66.67\t33.33\n"
            "full\tnone\t2\t3\t0\t0.00\t33.33");
  EXPECT_NE(read_file(dir.file("cv_accuracy.tsv")).find("full\tnone\t2\t6\t33.33\n"),
            std::string::npos);
}

TEST(CvClasses, EveryRowsMatrixHoldsEverySampleOnceAndItsDiagonalIsTheAccuracy) {
  ScratchDir dir;
  write_file(dir.file("t.txt"), cv_test::random_table(17, 31, 40, 3));  // labels -7, 3, 13
  std::string names = "# class -7\tlow\n# class 13\thigh\n";            // class 3 has no name
  for (int g = 1; g <= 40; ++g) names += std::to_string(g) + "\tg" + std::to_string(g) + "\n";
  write_file(dir.file("t.names"), names);
  const RunResult run =
      run_in(dir, {"-f", "t.txt", "-k", "4", "-n", "t.names", "--thresholds", "0.8,0.9,0.95"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto accuracy = tsv_rows(read_file(dir.file("cv_accuracy.tsv")));
  const auto confusion = tsv_rows(read_file(dir.file("cv_confusion.tsv")));
  const auto classes = tsv_rows(read_file(dir.file("cv_classes.tsv")));
  ASSERT_EQ(accuracy.size(), 7u);
  ASSERT_EQ(confusion.size(), 7u * 9u);
  ASSERT_EQ(classes.size(), 7u * 3u);
  // The inside-fold rows' predictions, from cv_predictions.tsv: columns 3 to 7 after the label.
  const auto predictions = tsv_rows(read_file(dir.file("cv_predictions.tsv")));
  const std::map<std::string, int> column = {{"full\tnone", 3},
                                             {"relevant\tinside_folds", 4},
                                             {"mean\tinside_folds", 5},
                                             {"relevant\tinside_folds_tuned", 6},
                                             {"mean\tinside_folds_tuned", 7}};
  const std::map<std::string, std::string> name = {{"-7", "low"}, {"3", ""}, {"13", "high"}};
  for (std::size_t r = 0; r < accuracy.size(); ++r) {
    const std::string row = accuracy[r][0] + "\t" + accuracy[r][1];
    SCOPED_TRACE(row);
    int total = 0, diagonal = 0;
    std::map<std::string, int> in_class;
    for (std::size_t i = 0; i < 9; ++i) {
      const auto& line = confusion[r * 9 + i];
      ASSERT_EQ(line.size(), 7u);
      EXPECT_EQ(line[0] + "\t" + line[1], row);
      // Classes in ascending order of their labels, the true class first.
      EXPECT_EQ(line[2], (std::vector<std::string>{"-7", "3", "13"})[i / 3]);
      EXPECT_EQ(line[3], (std::vector<std::string>{"-7", "3", "13"})[i % 3]);
      EXPECT_EQ(line[5], name.at(line[2]));
      EXPECT_EQ(line[6], name.at(line[3]));
      const int count = std::stoi(line[4]);
      total += count;
      if (line[2] == line[3]) diagonal += count;
      in_class[line[2]] += count;
      if (column.count(row)) {
        int expected = 0;
        for (const auto& p : predictions)
          expected += p[2] == line[2] && p[static_cast<std::size_t>(column.at(row))] == line[3];
        EXPECT_EQ(count, expected) << line[2] << " as " << line[3];
      }
    }
    EXPECT_EQ(total, 31);
    EXPECT_EQ(diagonal, std::stoi(accuracy[r][2]));
    for (std::size_t c = 0; c < 3; ++c) {
      const auto& line = classes[r * 3 + c];
      EXPECT_EQ(line[3], std::to_string(in_class.at(line[2])));
      EXPECT_EQ(line[7], name.at(line[2]));
    }
  }
}

}  // namespace
