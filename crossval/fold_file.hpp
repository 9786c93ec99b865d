// One fold of a cross-validation run as a job of its own: the file it leaves (cv_fold-I.tsv).
//
// Fold I >= 1 holds its samples' predictions and its selection; fold 0 stands for the selection
// on all samples and holds the correct counts of the two optimistic figures. Every file starts
// with what it was computed from: the table's size and checksum, the fold count, the seed and
// the threshold, so that files of different runs are never merged; every file ends with a line
// that proves it whole (crossval/fold_file_lines.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/output/result_set.hpp"
#include "common/table/class_symbols.hpp"
#include "crossval/cross_validation.hpp"

namespace crossval {

// "cv_fold-I.tsv".
std::string fold_file_name(int fold);
// Whether `name` has the form of a fold file's name, cv_fold-*.tsv.
bool is_fold_file_name(std::string_view name);

// What a run was computed from; all fold files of one run agree on it.
struct RunIdentity {
  std::string sha256;  // of the table file as stored
  int samples = 0;
  int genes = 0;
  int classes = 0;
  int folds = 0;
  std::uint64_t seed = 1;
  double threshold = 0.9;
};

// Stages cv_fold-`fold`.tsv (fold from 1) with the fold's predictions and selection.
void write_fold_file(common::ResultSet& set, const RunIdentity& run, int fold,
                     const FoldOutcome& outcome, const common::ClassSymbols<int>& classes,
                     const std::vector<int>& labels);

// Stages cv_fold-0.tsv with the correct counts of the selection on all samples.
void write_whole_file(common::ResultSet& set, const RunIdentity& run, const Scores& scores);

}  // namespace crossval
