// Reading one fold file: its identity and its lines, every field checked against the ranges
// its own identity allows before anything is indexed by it.
#pragma once

#include <string>
#include <vector>

#include "common/table/byte_source.hpp"
#include "crossval/fold_file.hpp"

namespace crossval {

// A held-out sample's line: its number (from 1), its label and the labels predicted for it.
struct SampleLine {
  int sample = 0;
  int label = 0;
  int full = 0;
  int relevant = 0;
  int mean = 0;
  int relevant_tuned = 0;  // with candidate thresholds
  int mean_tuned = 0;
};

// One candidate threshold's correct inner votes in one fold.
struct TuningLine {
  int fold = 0;  // from 1
  double threshold = 0.0;
  int relevant = 0;
  int mean = 0;
  int samples = 0;  // the fold's training samples
};

// A sample's leave-one-out votes on the genes chosen on all samples: predicted labels.
struct WholeLine {
  int sample = 0;
  int relevant = 0;
  int mean = 0;
};

// A fold file as read.
struct FoldFile {
  std::string name;   // its name in its folder, set by whoever lists the folder
  std::string shown;  // how messages name it
  RunIdentity run;
  CvPart part;
  // Fold I >= 1.
  std::vector<SampleLine> samples;
  std::vector<int> leaders, members, top;
  // Fold I >= 1 and repeats, with candidate thresholds: in fold order, then threshold order.
  std::vector<TuningLine> tunings;
  // Fold 0: the correct counts of the relevant and mean genes chosen on all samples, and every
  // sample's votes on them, in sample order.
  int relevant_all_samples = 0;
  int mean_all_samples = 0;
  std::vector<WholeLine> whole;
  // Repeats and permutations: the correct counts (a repeat's all-samples counts are fold 0's).
  Scores scores;
};

// Reads a fold file from `source`. Fails with Fault::input_file ("SHOWN:LINE: what") when it
// does not match its end line (that is told first: a damaged file is refused as damaged), is
// not a fold file, or holds a field out of the range its identity allows: samples and genes
// from 1, classes 1 to samples, folds 2 to samples, the part within the run's folds, repeats or
// permutations, sample numbers 1 to samples, genes 1 to genes, counts 0 to samples, at most one
// line per sample and the lines of a selection's clusters, every candidate threshold's line
// once, in order.
FoldFile read_fold_file(common::ByteSource& source, const std::string& shown);

// The same, with the refusal as a value: "" when `file` was read, else the message. (A read
// error of `source` itself still fails.)
std::string try_read_fold_file(common::ByteSource& source, const std::string& shown,
                               FoldFile& file);

}  // namespace crossval
