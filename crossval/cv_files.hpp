// The result files of a cross-validation: the accuracies, each sample's predictions, and how
// often each gene was chosen.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "common/output/result_set.hpp"
#include "common/table/class_symbols.hpp"
#include "crossval/cross_validation.hpp"

namespace crossval {

inline constexpr const char* accuracy_file_name = "cv_accuracy.tsv";
inline constexpr const char* predictions_file_name = "cv_predictions.tsv";
inline constexpr const char* genes_file_name = "cv_genes.tsv";

// The share of correct predictions in percent as looeval computes it, in single precision:
// (float)correct * 100 / (float)samples.
float accuracy_percent(int correct, int samples);

// The five ways of scoring as "cv_accuracy.tsv" names and lists them, with their correct
// predictions.
struct AccuracyRow {
  const char* features;
  const char* selection;
  int correct;
};
std::array<AccuracyRow, 5> accuracy_rows(const Scores& scores);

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
// genes and the mean genes.
struct SamplePredictions {
  std::vector<int> full, relevant, mean;
};
SamplePredictions predictions_by_sample(const CvResult& result,
                                        const common::ClassSymbols<int>& classes,
                                        std::size_t samples);

// Stages the three files in `set`:
// "cv_accuracy.tsv": features, selection, correct, samples and accuracy ("%.2f") of the five
//   ways of scoring, in the order full/none, relevant and mean inside_folds, relevant and mean
//   all_samples;
// "cv_predictions.tsv": per sample in table order its 1-based number and fold, its label and the
//   labels predicted inside the folds on every value, the relevant genes and the mean genes;
// "cv_genes.tsv": per gene chosen in any fold (as leader, member or among the fold's first k of
//   the relevance order), by gene number, in how many folds it led a cluster, joined one and
//   stood among the first k; with `names` (gene g at g - 1) a column of gene names.
void write_cv_files(common::ResultSet& set, const CvResult& result,
                    const common::ClassSymbols<int>& classes, const std::vector<int>& labels,
                    int genes, const std::vector<std::string>* names);

}  // namespace crossval
