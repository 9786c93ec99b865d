// The selection, the leave-one-out vote and the cross-validation of the programs as calls on
// data held in memory, for the Python and R packages (and any other caller). Each call gives
// exactly what the corresponding program computes for a table holding the same values and
// labels: the same relevances, clusters, signs and mean genes as geneclust, the same accuracy
// as looeval, the same folds, predictions and figures as geneclust-cv.
//
// Conventions shared by every call:
// - A matrix holds samples in rows and genes in columns and is borrowed, never copied as given
//   and never written; see Matrix for its layout.
// - Genes, samples, clusters and folds are numbered from 0.
// - Classes are numbered 0 .. count - 1 by the caller (Python numbers them in sorted order of
//   the labels, R by factor level). Which number a class has never changes a selection, a
//   leave-one-out accuracy or a cross-validation: as in the programs, a tied vote goes to the
//   class that appears first in sample order. Only `vote` breaks ties by class number.
// - `threads` 0 means what the programs use: OMP_NUM_THREADS when it holds a positive integer,
//   else every CPU of the process's affinity mask. Every result is the same for every count.
// - Calls print nothing and keep no state; what the programs warn of on standard error comes
//   back as text (Selection::warnings). Every refusal is a common::Failure carrying the
//   programs' wording in detail() (Fault::input_file for the data, Fault::program for a class
//   count that does not match the labels, Fault::usage_error for a bad setting,
//   Fault::allocation when memory runs out); the calls may also throw std::bad_alloc.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace api {

// A samples x genes matrix of doubles: the value of sample s and gene g is
// data[s * sample_stride + g * gene_stride] (strides count elements and may be negative), so a
// row-major matrix (C order: sample_stride = genes, gene_stride = 1), a column-major one
// (Fortran order, R: sample_stride = 1, gene_stride = samples) and any strided view of either
// are read where they lie.
struct Matrix {
  const double* data = nullptr;
  std::int64_t samples = 0;
  std::int64_t genes = 0;
  std::int64_t sample_stride = 0;
  std::int64_t gene_stride = 0;

  double at(std::int64_t sample, std::int64_t gene) const {
    return data[sample * sample_stride + gene * gene_stride];
  }
};

// The class of every sample: of_sample[s] in [0, count). Every class must occur, and there
// must be at least two.
struct Classes {
  std::span<const int> of_sample;
  int count = 0;
  std::span<const std::string> names = {};  // optional: how warnings name class c (else "c")
};

// The values of genes [first, first + count) of every sample, written gene by gene into `out`:
// out[(g - first) * samples + s]. A source lets a caller hand over a matrix in another form (a
// sparse one, single precision) one block of genes at a time, so that no full dense copy is
// made beside the selection's own; it is called from the calling thread only, with blocks in
// increasing order.
using GeneBlockSource = std::function<void(std::int64_t first, std::int64_t count, double* out)>;

// ----- The sample table

// A sample table as the programs read it ("N M C", then per sample its M values and its integer
// label), gene by gene: value (s, g) at values[g * samples + s], a column-major matrix.
struct Table {
  int samples = 0;
  int genes = 0;
  int classes = 0;  // as declared
  std::vector<double> values;
  std::vector<int> labels;
};

// Reads the table at `path` ("-": standard input; gzip-compressed input too) exactly as the
// programs read it, refusing what they refuse in their words.
Table read_table(const std::string& path, int threads = 0);

// ----- The selection (geneclust)

struct Member {
  int gene = 0;
  int sign = 1;         // +1: added to the cluster's sum, -1: subtracted
  double degree = 0.0;  // the cluster's dependency degree once this member joined
};

struct Cluster {
  int leader = 0;
  double relevance = 0.0;       // the leader's own relevance
  std::vector<Member> members;  // in the order they joined; the leader is not among them
};

// A gene's mean and population deviation over the samples that made a selection.
struct Moments {
  double mean = 0.0;
  double deviation = 0.0;
};

struct Selection {
  int samples = 0;
  int genes = 0;
  double threshold = 0.9;
  std::vector<double> relevance;  // every gene's dependency degree, in gene order
  std::vector<int> ranking;       // every gene by decreasing relevance, ties by gene
  std::vector<Cluster> clusters;  // at most 50, in the order they were grown
  // The clusters' mean genes: cluster c's value of sample s at means[c * samples + s] (the
  // signed sum of its normalised genes in joining order over its gene count).
  std::vector<double> means;
  std::vector<Moments> moments;  // every gene's, with which it was normalised
  // What geneclust warns of on standard error: classes too small to carry a result, a best
  // gene that hardly separates the classes. The caller decides how to tell.
  std::vector<std::string> warnings;
};

// Normalises every gene of `x` with its own moments and runs geneclust's selection with
// `threshold` (a finite number; geneclust's default is 0.9). Refuses an empty matrix, a value
// that is not finite, and labels that do not fit `classes`.
Selection select_genes(const Matrix& x, const Classes& classes, double threshold, int threads = 0);
// The same on a matrix of `samples` x `genes` handed over by `source`.
Selection select_genes(std::int64_t samples, std::int64_t genes, const GeneBlockSource& source,
                       const Classes& classes, double threshold, int threads = 0);

// What a selection gives other samples: the features that geneclust-cv scores held-out
// samples on. Plain data, so a caller can keep it and give it back (a fitted estimator).
struct FeatureModel {
  int genes = 0;                  // the genes of the matrices it applies to
  std::vector<int> relevant;      // the k most relevant genes, in ranking order
  std::vector<Cluster> clusters;  // the k clusters (only leader, members and signs are read)
  std::vector<Moments> moments;   // every gene's moments from the selection's samples
};

FeatureModel feature_model(const Selection& selection);

// Features of every sample of a matrix, each value as looeval reads it from geneclust's result
// tables: normalised with the model's moments, written with six decimals, read in single
// precision. Feature i of sample s is at relevant[i * samples + s] (the i-th most relevant
// gene) and mean[i * samples + s] (cluster i's mean gene).
struct Features {
  int samples = 0;
  int count = 0;  // k
  std::vector<float> relevant;
  std::vector<float> mean;
};

// Refuses a matrix whose gene count is not the model's, or with a value that is not finite.
Features features(const Matrix& x, const FeatureModel& model, int threads = 0);

// ----- The vote (looeval)

struct LeaveOneOut {
  int correct = 0;
  int samples = 0;
  float accuracy = 0.0f;  // percent, in single precision as looeval prints it
};

// looeval's leave-one-out accuracy: every value rounded once to single precision, each sample
// classified by the vote of its K nearest others (Euclidean distance in single precision, K the
// integer square root of samples - 1, a tie to the class that appears first). A matrix without
// genes is valid (every distance is 0); one without samples is refused.
LeaveOneOut leave_one_out(const Matrix& x, const Classes& classes, int threads = 0);

// The class that looeval's vote picks for every sample of `queries` among the samples of
// `training` (the same genes; values rounded once to single precision), K the integer square
// root of the training count; a tied vote goes to the lowest class number. This is how
// geneclust-cv classifies a held-out sample when the classes are numbered in order of first
// appearance in its table.
std::vector<int> vote(const Matrix& training, const Classes& training_classes,
                      const Matrix& queries, int threads = 0);

// ----- The cross-validation (geneclust-cv)

struct CvSettings {
  double threshold = 0.9;
  int folds = 0;  // 2 to samples (leave-one-out); 0: 10, or the sample count below 10 samples
  std::uint64_t seed = 1;
  int repeats = 1;       // splits with the seeds seed, seed + 1, ... (not with leave-one-out)
  int permutations = 0;  // label permutations of the first split, for the permutation test
  // Candidate thresholds chosen among inside each fold by inner folds (empty: none); given in
  // any order, each once, and held in ascending order.
  std::vector<double> thresholds;
  int inner_folds = 5;  // 2 to a fold's training samples
};

// The fold of every sample as geneclust-cv deals them: stratified by class with a seeded
// shuffle, or sample s alone in fold s when `folds` equals the sample count.
std::vector<int> assign_folds(const Classes& classes, int folds, std::uint64_t seed);

// One of the figures, named as in cv_accuracy.tsv.
struct Figure {
  const char* features;   // "full", "relevant", "mean"
  const char* selection;  // "none", "inside_folds", "all_samples", "inside_folds_tuned"
  int correct = 0;
  float accuracy = 0.0f;  // percent, in single precision, as the file and summary show it
};

// How often a gene was chosen in the folds, as cv_genes.tsv counts it.
struct GeneCounts {
  int gene = 0;
  int leader = 0;  // folds in which it led a cluster
  int member = 0;  // folds in which it joined one
  int top = 0;     // folds in which it stood among the first k of the relevance order
};

// One candidate threshold's correct inner votes in one fold of one split, as cv_thresholds.tsv
// holds them.
struct ThresholdTrial {
  std::uint64_t seed = 0;  // of the split
  int fold = 0;            // from 0
  double threshold = 0.0;
  int relevant = 0;  // correct inner votes on the relevant genes
  int mean = 0;      // and on the cluster mean genes
  int samples = 0;   // the fold's training samples
  bool relevant_chosen = false;
  bool mean_chosen = false;
};

struct CrossValidation {
  CvSettings settings;  // with the fold count resolved
  std::vector<int> fold_of_sample;
  // The class predicted for each sample inside its fold, on every gene, on the fold's relevant
  // genes and on the fold's cluster mean genes.
  std::vector<int> predicted_full;
  std::vector<int> predicted_relevant;
  std::vector<int> predicted_mean;
  // With thresholds, on the relevant and mean genes selected at the chosen ones (else empty).
  std::vector<int> predicted_relevant_tuned;
  std::vector<int> predicted_mean_tuned;
  std::vector<Figure> figures;  // in the order of cv_accuracy.tsv: five, seven with thresholds
  // With repeats, every split's correct counts of every figure, the first split first.
  std::vector<std::vector<int>> repeat_correct;
  // With permutations, every permuted run's correct counts of every figure, and each figure's
  // mean and p-value, (1 + runs at least as often correct) / (1 + permutations).
  std::vector<std::vector<int>> permutation_correct;
  std::vector<double> permuted_means;  // the mean of the runs' 100 * correct / samples
  std::vector<double> p_values;
  std::vector<ThresholdTrial> thresholds;  // every split, fold and candidate, in that order
  std::vector<GeneCounts> genes;           // the genes chosen in any fold, in gene order
  Selection whole;                         // the selection on all samples, as geneclust makes it
  std::vector<std::string> warnings;       // what geneclust-cv warns of, as Selection::warnings
};

// geneclust-cv's whole run on `x`, with its repeats, permutation test and thresholds chosen
// inside the folds when the settings ask for them: refuses what it refuses (an empty matrix, a
// value that is not finite, a fold count out of range, repeats of leave-one-out, a threshold
// given twice, more inner folds than a fold's training samples).
CrossValidation cross_validate(const Matrix& x, const Classes& classes, const CvSettings& settings,
                               int threads = 0);

}  // namespace api
