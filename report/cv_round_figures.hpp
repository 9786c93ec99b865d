// The figures of geneclust-cv's further results: the confusion matrices, the spread of the
// accuracy over repeated splits, the permutation test's null distributions, and the thresholds
// the folds chose. Each is written only when the folder holds its file.
#pragma once

#include <map>
#include <string>

#include "report/cv_results.hpp"
#include "svg/writer.hpp"

namespace report {

// "figure-confusion": a heat square per row of cv_accuracy.tsv, true classes down, predicted
// across, each cell shaded by its share of its true class and labelled with its count;
// `class_names` by label, where known.
void write_confusion_figure(svg::Writer& out, const CvResults& results,
                            const std::map<int, std::string>& class_names);

// "figure-repeats": every split's accuracy as a dot per row, the mean as a bar across them.
void write_repeats_figure(svg::Writer& out, const CvResults& results);

// "figure-permutations": for each row chosen inside the folds, the histogram of the permuted
// runs' accuracies, the observed accuracy marked, and the p-value.
void write_permutation_figure(svg::Writer& out, const CvResults& results);

// "figure-thresholds": how many folds chose each candidate threshold, for the relevant and for
// the mean genes.
void write_threshold_figure(svg::Writer& out, const CvResults& results);

}  // namespace report
