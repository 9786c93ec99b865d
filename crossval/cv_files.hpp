// The result files of a cross-validation: the accuracies, each sample's predictions, how often
// each gene was chosen, the results per class, and the files of repeats, permutations and
// thresholds chosen inside the folds when the run has them.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/output/result_set.hpp"
#include "common/table/class_symbols.hpp"
#include "crossval/cross_validation.hpp"
#include "results/names_file.hpp"
#include "results/ranking_file.hpp"

namespace crossval {

inline constexpr const char* accuracy_file_name = "cv_accuracy.tsv";
inline constexpr const char* predictions_file_name = "cv_predictions.tsv";
inline constexpr const char* genes_file_name = "cv_genes.tsv";
inline constexpr const char* confusion_file_name = "cv_confusion.tsv";
inline constexpr const char* classes_file_name = "cv_classes.tsv";
inline constexpr const char* repeats_file_name = "cv_repeats.tsv";
inline constexpr const char* repeats_summary_file_name = "cv_repeats_summary.tsv";
inline constexpr const char* permutation_test_file_name = "cv_permutation_test.tsv";
inline constexpr const char* permutations_file_name = "cv_permutations.tsv";
inline constexpr const char* thresholds_file_name = "cv_thresholds.tsv";

// The files a run with `settings` writes (write_cv_files), in the order it writes them;
// `named`: with a names file.
std::vector<std::string> cv_file_names(const CvSettings& settings, bool named);
// Every file that some run writes: an earlier run's that a run does not write are stale.
std::vector<std::string> all_cv_file_names();
bool is_cv_file_name(std::string_view name);

// The share of correct predictions in percent as looeval computes it, in single precision:
// (float)correct * 100 / (float)samples.
float accuracy_percent(int correct, int samples);

// The shortest text of `value` that reads back as the same double ("0.9", "0.95").
std::string shortest_text(double value);

// A way of scoring as "cv_accuracy.tsv" names and lists it, with its correct predictions.
struct AccuracyRow {
  const char* features;
  const char* selection;
  int correct;
};
// The five rows every run has.
std::array<AccuracyRow, 5> accuracy_rows(const Scores& scores);
// The rows of "cv_accuracy.tsv": the five, then with `tuned` relevant and mean
// inside_folds_tuned.
std::vector<AccuracyRow> scored_rows(const Scores& scores, bool tuned);

// How often a gene was chosen in the folds: as a cluster's leader, as a member, among the
// fold's first k of the relevance order.
struct GeneChoices {
  int leader = 0;
  int member = 0;
  int top = 0;
  bool any() const { return leader != 0 || member != 0 || top != 0; }
};
// By gene number, the genes chosen in some fold only.
std::map<int, GeneChoices> chosen_genes(const CvResult& result);
// Indexed by gene number, 1 to `genes` (entry 0 unused).
std::vector<GeneChoices> gene_choices(const CvResult& result, int genes);

// Each sample's labels predicted inside its fold, in table order, on every value, the relevant
// genes and the mean genes, and with thresholds at the chosen ones (else empty).
struct SamplePredictions {
  std::vector<int> full, relevant, mean, relevant_tuned, mean_tuned;
};
SamplePredictions predictions_by_sample(const CvResult& result,
                                        const common::ClassSymbols<int>& classes,
                                        std::size_t samples);

// What the files are written from, borrowed.
struct CvFiles {
  const CvResult& result;
  const CvSettings& settings;
  const common::ClassSymbols<int>& classes;  // of the labels
  const std::vector<int>& labels;            // by sample
  int genes = 0;
  const std::vector<results::RankedGene>& ranking;  // the ranking on all samples
  const results::NamesFile* names = nullptr;        // the names file, if any
};

// Stages the files of cv_file_names(settings) in `set`:
// "cv_accuracy.tsv": features, selection, correct, samples and accuracy ("%.2f") of the ways of
//   scoring (scored_rows);
// "cv_predictions.tsv": per sample in table order its 1-based number and fold, its label and the
//   labels predicted inside the folds on every value, the relevant genes and the mean genes
//   (and, with thresholds, on the relevant and mean genes at the chosen thresholds);
// "cv_genes.tsv": per gene chosen in any fold (as leader, member or among the fold's first k of
//   the relevance order), by gene number, in how many folds it led a cluster, joined one and
//   stood among the first k; with gene names a column of them;
// "cv_confusion.tsv", "cv_classes.tsv": cv_class_files.hpp;
// "cv_stability.tsv", and with a names file "cv_predictions_named.tsv": stability_file.hpp;
// the files of repeats, permutations and thresholds: cv_round_files.hpp.
void write_cv_files(common::ResultSet& set, const CvFiles& files);

}  // namespace crossval
