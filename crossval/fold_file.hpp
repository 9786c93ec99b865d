// A part of a cross-validation run as a job of its own, and the file it leaves (a "fold file"):
// cv_fold-I.tsv for fold I of the first split (0: the selection on all samples),
// cv_repeat-R.tsv for the further split R, cv_permutation-P.tsv for permutation P.
//
// Every file starts with what it was computed from: the table's size and checksum, the fold
// count, the seed, the threshold, the repeats, permutations, candidate thresholds and inner
// folds, so that files of different runs are never merged; every file ends with a line that
// proves it whole (crossval/fold_file_lines.hpp).
//
// Fold I >= 1 holds its samples' predictions, its selection and, with candidate thresholds,
// its inner folds' correct counts; fold 0 holds the correct counts and each sample's votes on
// the genes chosen on all samples; a repeat holds its correct counts and its folds' inner
// counts, a permutation its correct counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/output/result_set.hpp"
#include "common/table/class_symbols.hpp"
#include "crossval/cross_validation.hpp"

namespace crossval {

// "cv_fold-I.tsv", "cv_repeat-R.tsv", "cv_permutation-P.tsv".
std::string part_file_name(const CvPart& part);
std::string fold_file_name(int fold);
// Whether `name` has the form of a fold file's name, cv_fold-*.tsv, cv_repeat-*.tsv or
// cv_permutation-*.tsv.
bool is_part_file_name(std::string_view name);

// What a run was computed from; all fold files of one run agree on it.
struct RunIdentity {
  std::string sha256;  // of the table file as stored
  int samples = 0;
  int genes = 0;
  int classes = 0;
  int folds = 0;
  std::uint64_t seed = 1;
  double threshold = 0.9;
  int repeats = 1;
  int permutations = 0;
  std::vector<double> thresholds;  // ascending; empty: none
  int inner_folds = 5;

  CvSettings settings() const;
};

// Stages the file of `part` with what `result` holds of it (labels by sample, `classes` their
// symbols).
void write_part_file(common::ResultSet& set, const RunIdentity& run, const CvPart& part,
                     const CvResult& result, const common::ClassSymbols<int>& classes,
                     const std::vector<int>& labels);

}  // namespace crossval
