// What geneclust-cv leaves in a result folder: the five cross-validated accuracies, the
// fold of every sample and, per gene, how often the folds chose it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace report {

struct AccuracyRow {
  std::string features;   // full, relevant or mean
  std::string selection;  // none, inside_folds or all_samples
  int correct = 0;
  int samples = 0;
  double accuracy = 0;  // percent
};

struct FoldChoice {
  int gene = 0;      // 1-based
  int leader = 0;    // folds in which the gene led a cluster
  int member = 0;    // folds in which it joined one
  int top = 0;       // folds in which it stood among the fold's first k of the ranking
  std::string name;  // from the optional name column, else empty
};

// A row's confusion matrix: counts[t * classes.size() + p] samples of class classes[t]
// predicted as classes[p], the classes in ascending order of labels.
struct Confusion {
  std::vector<int> classes;
  std::vector<int> counts;
};

// Every split's accuracy of every row, for the repeats: accuracy[row][split].
struct RepeatAccuracies {
  std::vector<std::string> seeds;
  std::vector<std::vector<double>> accuracy;
};

// The permutation test: every permuted run's accuracy of every row, accuracy[row][run], and
// each row's p-value.
struct PermutationTest {
  std::vector<std::vector<double>> accuracy;
  std::vector<double> p_values;
};

// The thresholds chosen inside the folds: the candidates, ascending, and how many folds (of
// every split) chose each, for the relevant and for the mean genes.
struct ThresholdChoices {
  std::vector<double> candidates;
  std::vector<int> relevant, mean;  // by candidate
  int folds = 0;                    // folds of every split
};

struct CvResults {
  // full/none, relevant and mean inside folds, then on all samples, then (with thresholds
  // chosen inside the folds) relevant and mean tuned inside folds
  std::vector<AccuracyRow> accuracy;
  int folds = 0;                  // the largest fold number of the predictions
  std::vector<FoldChoice> genes;  // ascending gene number
  // From the files that newer runs, or runs with the options, write beside those three.
  std::vector<Confusion> confusion;  // by row of accuracy; empty without cv_confusion.tsv
  std::optional<RepeatAccuracies> repeats;
  std::optional<PermutationTest> permutations;
  std::optional<ThresholdChoices> thresholds;
};

// The rows in the order cv_accuracy.tsv holds them: five, and two more when each fold chose
// its threshold.
struct AccuracyKind {
  const char* features;
  const char* selection;
};
inline constexpr AccuracyKind accuracy_kinds[7] = {{"full", "none"},
                                                   {"relevant", "inside_folds"},
                                                   {"mean", "inside_folds"},
                                                   {"relevant", "all_samples"},
                                                   {"mean", "all_samples"},
                                                   {"relevant", "inside_folds_tuned"},
                                                   {"mean", "inside_folds_tuned"}};

// A row's name in a few words: "every gene", "relevant genes inside the folds", ...
std::string row_name(const AccuracyRow& row);

// Reads cv_accuracy.tsv, cv_predictions.tsv and cv_genes.tsv of `dir`, or nullopt when
// none of them is there. Once one is there all three must be; cv_confusion.tsv,
// cv_repeats.tsv, cv_permutations.tsv with cv_permutation_test.tsv and cv_thresholds.tsv are
// read when they are there (cv_rounds.hpp). Fails with
// Fault::input_file naming the file and line that is missing, malformed or at odds with
// the folder's `samples` samples and `genes` genes.
std::optional<CvResults> read_cv_results(const std::string& dir, int samples, int genes);

// A gene chosen in some folds, with the share of folds that chose it.
struct StableGene {
  FoldChoice choice;
  double share = 0;  // (leader + member) / folds
};

// The genes in the order of cv_stability.tsv (results::more_stable): by decreasing share, then
// by the folds they led, then by their rank on all samples, `rank_of_gene[g - 1]` for gene g.
std::vector<StableGene> stability_ranking(const CvResults& results,
                                          const std::vector<int>& rank_of_gene);

}  // namespace report
