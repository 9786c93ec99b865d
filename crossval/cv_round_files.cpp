/*
 * Stages the files on further splits, permuted labellings and threshold candidates, each behind
 * its own setting. repeat_spread and permutation_test do the statistics apart from the writing and
 * return one entry per row of scored_rows, in its order, which the writers rely on when they pair
 * them by index. write_round_files derives the tuned flag and the sample count once and hands them
 * down, because a flag that differed between calls would change the number of rows.
 */
#include "crossval/cv_round_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace crossval {

namespace {

void write_row(common::TextWriter& out, const AccuracyRow& row, int samples) {
  out.text(row.features);
  out.text("\t");
  out.text(row.selection);
  out.text("\t");
  out.integer(row.correct);
  out.text("\t");
  out.integer(samples);
  out.text("\t");
  out.fixed(static_cast<double>(accuracy_percent(row.correct, samples)), 2);
  out.text("\n");
}

// Every split's scores, the first split's first.
std::vector<const Scores*> split_scores(const CvResult& result) {
  // The pointers borrow from the result, which must outlive the list. The list is never empty, so
  // the spread has at least one value.
  std::vector<const Scores*> splits = {&result.scores};
  for (const RoundResult& repeat : result.repeats) splits.push_back(&repeat.scores);
  return splits;
}

void write_repeats(common::ResultSet& set, const CvFiles& files, bool tuned, int samples) {
  const std::vector<const Scores*> splits = split_scores(files.result);
  auto out = set.create(repeats_file_name);
  out.text("seed\tfeatures\tselection\tcorrect\tsamples\taccuracy\n");
  for (std::size_t r = 0; r < splits.size(); ++r)
    for (const AccuracyRow& row : scored_rows(*splits[r], tuned)) {
      // Split r goes under the base seed plus r: from seed 10, the first split shows 10 and the
      // first repeat 11. The sum is kept in 64 bits.
      out.text(std::to_string(files.settings.seed + static_cast<std::uint64_t>(r)));
      out.text("\t");
      write_row(out, row, samples);
    }
  out.close();

  auto summary = set.create(repeats_summary_file_name);
  summary.text("features\tselection\tmean\tsd\tmin\tmax\n");
  // Only the names of these rows are used; the figures come from the spread at the same index.
  const std::vector<AccuracyRow> rows = scored_rows(files.result.scores, tuned);
  const std::vector<RowSpread> spread = repeat_spread(files.result, tuned, samples);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    summary.text(rows[i].features);
    summary.text("\t");
    summary.text(rows[i].selection);
    // The extremes are kept as counts and go through accuracy_percent, so they print exactly like
    // the accuracies of their splits.
    for (double value : {spread[i].mean, spread[i].sd,
                         static_cast<double>(accuracy_percent(spread[i].least, samples)),
                         static_cast<double>(accuracy_percent(spread[i].most, samples))}) {
      summary.text("\t");
      summary.fixed(value, 2);
    }
    summary.text("\n");
  }
  summary.close();
}

void write_permutations(common::ResultSet& set, const CvFiles& files, bool tuned, int samples) {
  const CvResult& result = files.result;
  const std::vector<AccuracyRow> observed = scored_rows(result.scores, tuned);
  const auto permutations = static_cast<int>(result.permutations.size());
  auto test = set.create(permutation_test_file_name);
  test.text("features\tselection\taccuracy\tpermuted_mean\tp_value\n");
  const std::vector<RowTest> tests = permutation_test(result, tuned, samples);
  for (std::size_t i = 0; i < observed.size(); ++i) {
    test.text(observed[i].features);
    test.text("\t");
    test.text(observed[i].selection);
    test.text("\t");
    test.fixed(static_cast<double>(accuracy_percent(observed[i].correct, samples)), 2);
    test.text("\t");
    test.fixed(tests[i].permuted_mean, 2);
    test.text("\t");
    // Two decimals would hide small values: with 999 permutations the least possible p-value is
    // 0.001.
    test.fixed(tests[i].p_value, 6);
    test.text("\n");
  }
  test.close();

  auto all = set.create(permutations_file_name);
  all.text("permutation\tfeatures\tselection\tcorrect\tsamples\taccuracy\n");
  for (int p = 0; p < permutations; ++p)
    for (const AccuracyRow& row :
         scored_rows(result.permutations[static_cast<std::size_t>(p)].scores, tuned)) {
      all.integer(p + 1);
      all.text("\t");
      write_row(all, row, samples);
    }
  all.close();
}

void write_thresholds(common::ResultSet& set, const CvFiles& files) {
  const CvResult& result = files.result;
  auto out = set.create(thresholds_file_name);
  out.text("seed\tfold\tfeatures\tthreshold\tcorrect\tsamples\tchosen\n");
  for (std::size_t r = 0; r <= result.repeats.size(); ++r)
    for (std::size_t f = 0; f < result.folds.size(); ++f) {
      // The first split keeps each tuning in its fold, the repeats in a list by fold, and r - 1
      // skips the first split. Each repeat therefore needs a tuning for each fold of the first
      // split.
      const FoldTuning& tuning = r == 0 ? result.folds[f].tuning : result.repeats[r - 1].tunings[f];
      // One trial holds the counts for both gene sets. Two passes keep all candidates of the
      // relevant genes together ahead of those of the mean genes.
      for (const bool relevant : {true, false})
        for (const ThresholdTrial& trial : tuning.trials) {
          out.text(std::to_string(files.settings.seed + static_cast<std::uint64_t>(r)));
          out.text("\t");
          out.integer(static_cast<int>(f) + 1);
          out.text(relevant ? "\trelevant\t" : "\tmean\t");
          out.text(shortest_text(trial.threshold));
          out.text("\t");
          out.integer(relevant ? trial.relevant : trial.mean);
          out.text("\t");
          out.integer(tuning.samples);
          const double chosen = relevant ? tuning.relevant_threshold : tuning.mean_threshold;
          // The exact comparison marks a line only if the chosen threshold is the very value of a
          // trial; one recomputed with a rounding difference would leave each line at 0.
          out.text(trial.threshold == chosen ? "\t1\n" : "\t0\n");
        }
    }
  out.close();
}

}  // namespace

std::vector<RowSpread> repeat_spread(const CvResult& result, bool tuned, int samples) {
  const std::vector<const Scores*> splits = split_scores(result);
  std::vector<RowSpread> spread;
  const std::size_t row_count = scored_rows(result.scores, tuned).size();
  for (std::size_t i = 0; i < row_count; ++i) {
    std::vector<int> correct;
    // Row i is picked out of each split in turn, which works because the same flag gives each
    // split the same rows.
    for (const Scores* scores : splits) correct.push_back(scored_rows(*scores, tuned)[i].correct);
    const auto percent = [samples](int c) { return 100.0 * c / samples; };
    double sum = 0.0;
    for (int c : correct) sum += percent(c);
    RowSpread row;
    row.mean = sum / static_cast<double>(correct.size());
    double squares = 0.0;
    for (int c : correct) squares += (percent(c) - row.mean) * (percent(c) - row.mean);
    // Accuracies of 90, 92 and 94 have mean 92 and squares summing to 8, so sd is the root of 8 /
    // 2, which is 2. A single split would divide by 0 and gets 0 instead.
    row.sd =
        correct.size() > 1 ? std::sqrt(squares / static_cast<double>(correct.size() - 1)) : 0.0;
    // All splits share one sample count, so the least and greatest counts are also the least and
    // greatest accuracies.
    row.least = *std::min_element(correct.begin(), correct.end());
    row.most = *std::max_element(correct.begin(), correct.end());
    spread.push_back(row);
  }
  return spread;
}

std::vector<RowTest> permutation_test(const CvResult& result, bool tuned, int samples) {
  const std::vector<AccuracyRow> observed = scored_rows(result.scores, tuned);
  const auto permutations = static_cast<double>(result.permutations.size());
  std::vector<RowTest> tests;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    double sum = 0.0;
    int at_least = 0;
    for (const RoundResult& permuted : result.permutations) {
      const int correct = scored_rows(permuted.scores, tuned)[i].correct;
      sum += 100.0 * correct / samples;
      // Ties count against the observed result. Comparing whole counts rather than percentages
      // keeps rounding out of the decision.
      at_least += correct >= observed[i].correct;
    }
    // The observed run is counted among the runs, so the p-value cannot reach 0: if 4 of 99
    // permutations do as well, it is 5 / 100 = 0.05. The mean needs at least one permutation,
    // which write_round_files ensures for its own call by testing the setting.
    tests.push_back({sum / permutations, (1.0 + at_least) / (1.0 + permutations)});
  }
  return tests;
}

void write_round_files(common::ResultSet& set, const CvFiles& files) {
  const bool tuned = !files.settings.thresholds.empty();
  const int samples = static_cast<int>(files.labels.size());
  // These conditions mirror those of cv_file_names; if they drifted apart, the list of names would
  // no longer match the files staged.
  if (files.settings.repeats > 1) write_repeats(set, files, tuned, samples);
  if (files.settings.permutations > 0) write_permutations(set, files, tuned, samples);
  if (tuned) write_thresholds(set, files);
}

}  // namespace crossval
