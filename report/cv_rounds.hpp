// The files geneclust-cv writes beside its accuracies when it has them: the confusion matrices,
// the repeats' accuracies, the permutation test and the thresholds chosen inside the folds.
#pragma once

#include <string>

#include "report/cv_results.hpp"

namespace report {

// Reads into `results` (whose accuracy rows are read) whichever of cv_confusion.tsv,
// cv_repeats.tsv, cv_permutations.tsv (with cv_permutation_test.tsv) and cv_thresholds.tsv
// `dir` holds. Fails with Fault::input_file naming the file and line that is malformed or at
// odds with the accuracy rows.
void read_cv_rounds(const std::string& dir, CvResults& results);

}  // namespace report
