// The merge of a complete set of fold files into the files of a single run.
#pragma once

#include <string>
#include <vector>

#include "common/table/class_symbols.hpp"
#include "crossval/cross_validation.hpp"
#include "crossval/fold_file.hpp"
#include "crossval/fold_file_reader.hpp"

namespace crossval {

// Everything a complete set of fold files holds, put back together.
struct MergedRun {
  RunIdentity run;
  std::vector<int> labels;            // by sample
  common::ClassSymbols<int> classes;  // of the labels
  CvResult result;                    // folds, fold of each sample, every score
};

// Puts together `files` (read from `folder`, each with its name). Fails with Fault::input_file
// naming the file or folder and what is wrong when a file is under another part's name, a part
// is missing or comes twice, the files disagree on what they were computed from, a sample is
// held out by no fold or by two, the labels do not take the declared classes, a prediction is
// no sample's label, the samples' folds are not the ones the seed deals, or a fold's inner
// counts are for another number of training samples than the fold has.
MergedRun merge_fold_set(std::vector<FoldFile> files, const std::string& folder);

// Reads every fold file of `folder` (cv_fold-*.tsv, cv_repeat-*.tsv, cv_permutation-*.tsv;
// read_fold_file) and merges them.
MergedRun merge_fold_files(const std::string& folder);

}  // namespace crossval
