// The files of the further splits, the permutation test and the thresholds chosen inside the
// folds, each written only by a run that has them.
#pragma once

#include <vector>

#include "common/output/result_set.hpp"
#include "crossval/cv_files.hpp"

namespace crossval {

// With repeats:
// "cv_repeats.tsv": seed, features, selection, correct, samples, accuracy: the rows of
//   cv_accuracy.tsv of every split in turn, seed S first (each split's rows are those of the
//   single run with its seed);
// "cv_repeats_summary.tsv": features, selection, mean, sd, min, max of the splits' accuracies:
//   mean and standard deviation (divisor R - 1) of 100 * correct / N in double precision, the
//   least and greatest accuracy as cv_accuracy.tsv gives them; two decimals.
// With permutations:
// "cv_permutation_test.tsv": features, selection, accuracy (as cv_accuracy.tsv), permuted_mean
//   (the mean of the permuted runs' 100 * correct / N, two decimals) and p_value,
//   (1 + the permuted runs correct at least as often) / (1 + P), six decimals;
// "cv_permutations.tsv": permutation, features, selection, correct, samples, accuracy of every
//   permuted run.
// With thresholds:
// "cv_thresholds.tsv": seed, fold, features, threshold, correct, samples, chosen: every
//   candidate's correct inner votes in every fold of every split, for the relevant and the mean
//   genes, and 1 on the chosen one (else 0).
void write_round_files(common::ResultSet& set, const CvFiles& files);

// Each row's accuracy over the splits: the mean and standard deviation of 100 * correct / N,
// and the least and greatest correct count.
struct RowSpread {
  double mean = 0.0;
  double sd = 0.0;
  int least = 0;
  int most = 0;
};
std::vector<RowSpread> repeat_spread(const CvResult& result, bool tuned, int samples);

// Each row's permuted runs: the mean of their 100 * correct / N and the p-value.
struct RowTest {
  double permuted_mean = 0.0;
  double p_value = 0.0;
};
std::vector<RowTest> permutation_test(const CvResult& result, bool tuned, int samples);

}  // namespace crossval
