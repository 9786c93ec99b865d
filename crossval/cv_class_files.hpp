// The results class by class, which every run writes: a confusion matrix and each class's
// recall per way of scoring, with the balanced accuracy.
#pragma once

#include <vector>

#include "common/output/result_set.hpp"
#include "crossval/cv_files.hpp"

namespace crossval {

// The class (position among files.classes) predicted for every sample, for each row of
// scored_rows in its order; the all_samples rows hold the leave-one-out votes on the genes
// chosen on all samples.
std::vector<std::vector<int>> row_predictions(const CvFiles& files);

// Stages, with the classes in ascending order of their labels:
// "cv_confusion.tsv": features, selection, true, predicted, count: every pair of true and
//   predicted class of every row of cv_accuracy.tsv, zeros included (with class names,
//   true_name and predicted_name after them);
// "cv_classes.tsv": features, selection, class, samples, correct, recall and balanced_accuracy
//   (the mean of the rows' recalls), both in percent with two decimals (with class names, a
//   name column after them).
void write_class_files(common::ResultSet& set, const CvFiles& files);

}  // namespace crossval
