// geneclust-cv's repeats and permutation test: each repeat is the single run with its seed,
// each permutation of leave-one-out is the single run on the permuted labels, the summary and
// test files follow from the runs they summarise, the in-fold p-values of pure noise look
// uniform, and a table whose classes really differ gets the least p-value there is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/crossval/cv_runs.hpp"
#include "tests/support/process.hpp"

namespace {

using cv_test::noise_table;
using cv_test::random_table;
using cv_test::run_in;
using cv_test::tsv_rows;
using test_support::read_file;
using test_support::RunResult;
using test_support::ScratchDir;
using test_support::write_file;

using Rows = std::vector<std::vector<std::string>>;

// Undoes the cutting of tsv_rows from field `from` on, so that rows of files with different
// leading columns can be compared as text: {"4", "full", "none"} from 1 gives "full\tnone". A
// `from` at or past the end gives an empty string.
std::string joined(const std::vector<std::string>& fields, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < fields.size(); ++i) text += (i > from ? "\t" : "") + fields[i];
  return text;
}

// The rows of `rows` whose first field is `key`, without it.
std::vector<std::string> rows_of(const Rows& rows, const std::string& key) {
  // The key is compared as a whole field, so "1" does not pick up the rows of "10". The order of
  // the file is kept, and the comparisons below rely on it.
  std::vector<std::string> found;
  for (const auto& row : rows)
    if (row[0] == key) found.push_back(joined(row, 1));
  return found;
}

// tsv_rows has already dropped the header, so the result lines up with that of rows_of, which
// loses its key column as well.
std::vector<std::string> all_rows(const std::string& text) {
  std::vector<std::string> lines;
  for (const auto& row : tsv_rows(text)) lines.push_back(joined(row, 0));
  return lines;
}

// The result files are compared as text, so an expected figure has to be rounded and padded the
// way the file shows it: 50 becomes "50.00".
std::string two_decimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// One case runs with nothing but a seed, the other with thresholds tuned by inner folds. The
// settings of a case must hold "-s" with a value after it, because the seed of each single run is
// worked out from there.
TEST(CvRepeats, EachRepeatIsTheSingleRunWithItsSeed) {
  const struct {
    std::string table;
    std::vector<std::string> settings;
  } cases[] = {
      {read_file(std::string(PROJECT_SOURCE_DIR) + "/examples/noise_40x500.txt"), {"-s", "4"}},
      {random_table(11, 26, 30, 3),
       {"-k", "4", "-s", "9", "-t", "0.85", "--thresholds", "0.9,0.8", "--inner-folds", "3"}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    write_file(dir.file("t.txt"), c.table);
    std::vector<std::string> args = {"-f", "t.txt", "--repeats", "3", "-o", "repeats"};
    args.insert(args.end(), c.settings.begin(), c.settings.end());
    const RunResult run = run_in(dir, args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Rows repeats = tsv_rows(read_file(dir.file("repeats/cv_repeats.tsv")));
    // Only the case with --thresholds is expected to leave this file. Its presence in the repeated
    // run decides whether the threshold rows are compared too.
    const bool tuned = test_support::file_exists(dir.file("repeats/cv_thresholds.tsv"));
    const Rows thresholds =
        tuned ? tsv_rows(read_file(dir.file("repeats/cv_thresholds.tsv"))) : Rows{};
    // The argument after "-s" is the seed of the first repeat; repeat r runs with seed + r. The
    // cases thus cover the seeds 4, 5, 6 and 9, 10, 11.
    const std::uint64_t seed = std::stoull(
        c.settings[std::find(c.settings.begin(), c.settings.end(), "-s") - c.settings.begin() + 1]);
    std::map<std::string, std::vector<double>> percents;  // by "features\tselection"
    for (std::uint64_t r = 0; r < 3; ++r) {
      const std::string s = std::to_string(seed + r);
      SCOPED_TRACE("seed " + s);
      std::vector<std::string> single_args = {"-f", "t.txt", "-o", "single" + s};
      // The settings bring their own "-s", whose value is then overwritten in place, so that the
      // seed is given once and all else stays equal to the repeated run.
      single_args.insert(single_args.end(), c.settings.begin(), c.settings.end());
      *(std::find(single_args.begin(), single_args.end(), "-s") + 1) = s;
      ASSERT_EQ(run_in(dir, single_args).status, 0);
      // cv_repeats.tsv is cv_accuracy.tsv with the seed put in front of each row; without that
      // column the rows must be the same text.
      EXPECT_EQ(rows_of(repeats, s),
                all_rows(read_file(dir.file("single" + s + "/cv_accuracy.tsv"))));
      if (tuned) {
        const Rows single = tsv_rows(read_file(dir.file("single" + s + "/cv_thresholds.tsv")));
        EXPECT_EQ(rows_of(thresholds, s), rows_of(single, s));
        // rows_of leaves out rows of another seed without a word, so this makes sure that every
        // row of the single run carries its seed and was compared.
        EXPECT_EQ(rows_of(single, s).size(), single.size());
      }
      if (r == 0) {  // the first split is the run's own
        EXPECT_EQ(read_file(dir.file("single" + s + "/cv_accuracy.tsv")),
                  read_file(dir.file("repeats/cv_accuracy.tsv")));
      }
      for (const auto& row : tsv_rows(read_file(dir.file("single" + s + "/cv_accuracy.tsv"))))
        percents[row[0] + "\t" + row[1]].push_back(100.0 * std::stoi(row[2]) / std::stoi(row[3]));
    }
    // The summary, computed here from the three runs.
    for (const auto& row : tsv_rows(read_file(dir.file("repeats/cv_repeats_summary.tsv")))) {
      // The percentages were taken from the counts, not from the rounded accuracy column, so that
      // the summary is checked against figures rounded once.
      const std::vector<double>& p = percents.at(row[0] + "\t" + row[1]);
      const double mean = (p[0] + p[1] + p[2]) / 3;
      // The sample standard deviation, which divides by one less than the three runs. Percentages
      // of 50, 60 and 70 have mean 60 and squares 100 + 0 + 100, so sqrt(200 / 2) = 10.
      const double sd = std::sqrt(((p[0] - mean) * (p[0] - mean) + (p[1] - mean) * (p[1] - mean) +
                                   (p[2] - mean) * (p[2] - mean)) /
                                  2);
      EXPECT_EQ(row[2], two_decimals(mean)) << row[0] << " " << row[1];
      EXPECT_EQ(row[3], two_decimals(sd)) << row[0] << " " << row[1];
      EXPECT_EQ(row[4], two_decimals(*std::min_element(p.begin(), p.end())));
      EXPECT_EQ(row[5], two_decimals(*std::max_element(p.begin(), p.end())));
    }
  }
}

// Permutation p of leave-one-out as documented: one std::mt19937_64 seeded with
// seed + p * 0x9E3779B97F4A7C15 shuffles the N one-sample folds by Fisher-Yates; fold f then
// takes the label of the sample the shuffle puts at its place.
std::vector<int> leave_one_out_permutation(const std::vector<int>& labels, std::uint64_t seed,
                                           int p) {
  // The sum is unsigned and wraps modulo 2^64, which is well defined, so a large p gives a seed
  // like any other.
  std::mt19937_64 rng(seed + static_cast<std::uint64_t>(p) * 0x9E3779B97F4A7C15ull);
  std::vector<int> order(labels.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // i goes from the last place down to 1 and swaps with a place from 0 to i; place 0 needs no
  // draw. With 19 samples the draws are modulo 19, 18, ... 2. Another order or another way of
  // drawing would give other permutations than the program's.
  for (std::size_t i = order.size(); i-- > 1;) std::swap(order[i], order[rng() % (i + 1)]);
  std::vector<int> permuted;
  for (int from : order) permuted.push_back(labels[static_cast<std::size_t>(from)]);
  return permuted;
}

// 19 folds for 19 samples make this leave-one-out. The single runs are given no seed, since folds
// of one sample each are the same sets however they are numbered.
TEST(CvPermutations, APermutationOfLeaveOneOutIsTheRunOnThePermutedLabels) {
  const std::string table = random_table(12, 19, 25, 2);
  ScratchDir dir;
  write_file(dir.file("t.txt"), table);
  const RunResult run =
      run_in(dir, {"-f", "t.txt", "-k", "19", "-s", "5", "--permutations", "3", "-o", "p"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Rows permutations = tsv_rows(read_file(dir.file("p/cv_permutations.tsv")));
  // The true labels are read from column 2 of the predictions and taken in row order, the order in
  // which with_labels hands them back to the lines of the table.
  std::vector<int> labels;
  for (const auto& row : tsv_rows(read_file(dir.file("p/cv_predictions.tsv"))))
    labels.push_back(std::stoi(row[2]));
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE("permutation " + std::to_string(p));
    ScratchDir single;
    write_file(single.file("t.txt"),
               cv_test::with_labels(table, leave_one_out_permutation(labels, 5, p)));
    ASSERT_EQ(run_in(single, {"-f", "t.txt", "-k", "19"}).status, 0);
    EXPECT_EQ(rows_of(permutations, std::to_string(p)),
              all_rows(read_file(single.file("cv_accuracy.tsv"))));
  }
}

TEST(CvPermutations, TheTestFollowsFromThePermutedRuns) {
  ScratchDir dir;
  write_file(dir.file("t.txt"), random_table(13, 30, 30, 3));
  const RunResult run =
      run_in(dir, {"-f", "t.txt", "-k", "5", "--permutations", "9", "--thresholds", "0.8,0.9"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Rows observed = tsv_rows(read_file(dir.file("cv_accuracy.tsv")));
  const Rows permuted = tsv_rows(read_file(dir.file("cv_permutations.tsv")));
  const Rows test = tsv_rows(read_file(dir.file("cv_permutation_test.tsv")));
  // With candidate thresholds each run has seven rows of features and selection. The permutations
  // file holds such a block of seven for each permutation, so row i of permutation p + 1 is at p *
  // 7 + i: for p = 2 and i = 3, row 17.
  ASSERT_EQ(test.size(), 7u);
  ASSERT_EQ(permuted.size(), 9u * 7u);
  for (std::size_t i = 0; i < test.size(); ++i) {
    SCOPED_TRACE(observed[i][0] + " " + observed[i][1]);
    EXPECT_EQ(test[i][0], observed[i][0]);
    EXPECT_EQ(test[i][1], observed[i][1]);
    EXPECT_EQ(test[i][2], observed[i][4]);
    double sum = 0;
    int at_least = 0;
    for (int p = 0; p < 9; ++p) {
      const auto& row = permuted[static_cast<std::size_t>(p) * 7 + i];
      EXPECT_EQ(row[0], std::to_string(p + 1));
      EXPECT_EQ(row[1] + row[2], observed[i][0] + observed[i][1]);
      sum += 100.0 * std::stoi(row[3]) / 30;
      // Compared as counts of correct samples, free of rounding; a permutation that ties with the
      // observed run counts against it.
      at_least += std::stoi(row[3]) >= std::stoi(observed[i][2]);
    }
    EXPECT_EQ(test[i][3], two_decimals(sum / 9));
    char p_value[32];
    // The observed run counts as one of the ten labelings, so the p-value is never 0. Two
    // permutations at least as good give (1 + 2) / 10 = 0.300000, none gives 0.100000.
    std::snprintf(p_value, sizeof p_value, "%.6f", (1.0 + at_least) / 10.0);
    EXPECT_EQ(test[i][4], p_value);
  }
}

// The in-fold p-values of a run, relevant first.
std::vector<double> in_fold_p_values(const std::string& dir) {
  // The selection has to be "inside_folds" exactly, which leaves out the tuned rows and those
  // selected otherwise. Two rows must remain, one for each way of using the genes.
  std::vector<double> p;
  for (const auto& row : tsv_rows(read_file(dir + "/cv_permutation_test.tsv")))
    if (row[1] == "inside_folds") p.push_back(std::stod(row[4]));
  EXPECT_EQ(p.size(), 2u);
  return p;
}

// Ten tables with two p-values each give the 20 values that the critical value below is for.
// Tables and runs have fixed seeds, so the outcome does not change from one run of the test to the
// next.
TEST(CvPermutations, InFoldPValuesOfPureNoiseLookUniform) {
  std::vector<double> p;
  for (unsigned table = 1; table <= 10; ++table) {
    ScratchDir dir;
    write_file(dir.file("t.txt"), noise_table(100 + table, 40, 80));
    const RunResult run = run_in(
        dir, {"-f", "t.txt", "-s", std::to_string(table), "--permutations", "100", "-j", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (double value : in_fold_p_values(dir.path())) p.push_back(value);
  }
  // Kolmogorov-Smirnov against the uniform distribution on [0, 1]: the largest distance of the
  // empirical distribution function from the diagonal, against the two-sided critical value at
  // the 1 % level for 20 values (0.35241).
  std::sort(p.begin(), p.end());
  // The empirical distribution jumps from i / n to (i + 1) / n at the i-th sorted value, so the
  // distance is taken on both sides of the jump. A fifth value of 0.4 among 20 gives 0.25 - 0.4
  // and 0.4 - 0.2, so 0.2 counts.
  double largest = 0;
  const double n = static_cast<double>(p.size());
  for (std::size_t i = 0; i < p.size(); ++i)
    largest = std::max(
        {largest, (static_cast<double>(i) + 1) / n - p[i], p[i] - static_cast<double>(i) / n});
  EXPECT_LT(largest, 0.35241);
  // And not a degenerate set: some noise looks better than chance, some worse.
  EXPECT_LT(p.front(), 0.5);
  EXPECT_GT(p.back(), 0.5);
}

TEST(CvPermutations, ClassesThatReallyDifferGetTheLeastPValue) {
  ScratchDir dir;
  write_file(dir.file("t.txt"), read_file(std::string(PROJECT_SOURCE_DIR) +
                                          "/examples/all_leukaemia_b_vs_t_top2000.txt"));
  const RunResult run = run_in(dir, {"-f", "t.txt", "--permutations", "10", "-j", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  // 1 / (10 + 1): no permutation scores as well inside the folds.
  int in_fold = 0;
  for (const auto& row : tsv_rows(read_file(dir.file("cv_permutation_test.tsv"))))
    if (row[1] == "inside_folds") {
      // With every sample right in the observed run, a permutation counts as equally good only if
      // it gets every sample right too.
      EXPECT_EQ(row[2], "100.00");
      EXPECT_EQ(row[4], "0.090909") << row[0];
      ++in_fold;
    }
  // Without this count the loop would pass on a file that has no inside-fold row at all.
  EXPECT_EQ(in_fold, 2);
}

}  // namespace
