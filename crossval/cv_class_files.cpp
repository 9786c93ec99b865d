/*
 * Turns the votes on held-out samples into one column of predicted class positions per way of
 * scoring, counts them against the true classes, and stages the counts as a confusion matrix and
 * as recalls. row_predictions orders its columns like scored_rows, and write_class_files pairs the
 * two by index, so both must agree on the order and on when the tuned rows exist. Classes are
 * handled as positions among files.classes and become labels just as a line is written. Both
 * output files stay open together through one pass over the rows.
 */
#include "crossval/cv_class_files.hpp"

#include <algorithm>
#include <numeric>
#include <string>

namespace crossval {

std::vector<std::vector<int>> row_predictions(const CvFiles& files) {
  const CvResult& result = files.result;
  const bool tuned = !files.settings.thresholds.empty();
  const std::size_t samples = files.labels.size();
  // Entries 0 to 4 follow accuracy_rows, and 5 and 6 the tuned pair that scored_rows appends. A
  // sample held by no fold would keep 0, which reads as the first class, so the folds have to
  // cover the table.
  std::vector<std::vector<int>> rows(tuned ? 7 : 5, std::vector<int>(samples, 0));
  for (const FoldOutcome& fold : result.folds)
    for (std::size_t b = 0; b < fold.held.size(); ++b) {
      // The fold's vectors run parallel to held: with held {4, 9}, b = 1 fills entry 9 of each
      // row.
      const auto s = static_cast<std::size_t>(fold.held[b]);
      rows[0][s] = fold.full[b];
      rows[1][s] = fold.relevant[b];
      rows[2][s] = fold.mean[b];
      if (tuned) {
        rows[5][s] = fold.relevant_tuned[b];
        rows[6][s] = fold.mean_tuned[b];
      }
    }
  // These votes replace the zeros only when there is one for each sample.
  if (result.whole_relevant.size() == samples) rows[3] = result.whole_relevant;
  if (result.whole_mean.size() == samples) rows[4] = result.whole_mean;
  return rows;
}

namespace {

void write_name(common::TextWriter& out, const std::map<int, std::string>& names, int label) {
  // The tab comes before the lookup, so a label without a name leaves an empty cell and the
  // columns stay aligned.
  out.text("\t");
  const auto it = names.find(label);
  if (it != names.end()) out.text(it->second);
}

}  // namespace

void write_class_files(common::ResultSet& set, const CvFiles& files) {
  const common::ClassSymbols<int>& classes = files.classes;
  const int class_count = classes.count();
  // Class positions in ascending order of their labels.
  std::vector<int> order(static_cast<std::size_t>(class_count));
  std::iota(order.begin(), order.end(), 0);
  // Sorting positions instead of labels keeps the arrays below indexable by position: labels {7,
  // 2, 5} give the order {1, 2, 0}.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return classes.class_symbols[static_cast<std::size_t>(a)] <
           classes.class_symbols[static_cast<std::size_t>(b)];
  });
  const auto label = [&](int c) { return classes.class_symbols[static_cast<std::size_t>(c)]; };
  const std::vector<AccuracyRow> rows =
      scored_rows(files.result.scores, !files.settings.thresholds.empty());
  const std::vector<std::vector<int>> predicted = row_predictions(files);
  const std::map<int, std::string>* names = files.names ? &files.names->classes : nullptr;

  auto confusion = set.create(confusion_file_name);
  confusion.text(names ? "features\tselection\ttrue\tpredicted\tcount\ttrue_name\tpredicted_name\n"
                       : "features\tselection\ttrue\tpredicted\tcount\n");
  auto per_class = set.create(classes_file_name);
  per_class.text(names
                     ? "features\tselection\tclass\tsamples\tcorrect\trecall\tbalanced_accuracy"
                       "\tname\n"
                     : "features\tselection\tclass\tsamples\tcorrect\trecall\tbalanced_accuracy\n");
  const auto n = static_cast<std::size_t>(class_count);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // With 3 classes, a sample of class 2 predicted as 1 lands in cell 2 * 3 + 1 = 7.
    std::vector<int> counts(n * n, 0);  // true * classes + predicted
    for (std::size_t s = 0; s < files.labels.size(); ++s)
      ++counts[static_cast<std::size_t>(classes.sample_class[s]) * n +
               static_cast<std::size_t>(predicted[r][s])];
    const auto prefix = [&](common::TextWriter& out) {
      out.text(rows[r].features);
      out.text("\t");
      out.text(rows[r].selection);
    };
    std::vector<int> in_class(n, 0);
    for (int t = 0; t < class_count; ++t)
      for (int p = 0; p < class_count; ++p)
        in_class[static_cast<std::size_t>(t)] +=
            counts[static_cast<std::size_t>(t) * n + static_cast<std::size_t>(p)];
    double recall_sum = 0.0;
    std::vector<double> recall(n, 0.0);
    for (int t : order) {
      const auto i = static_cast<std::size_t>(t);
      // The diagonal holds the correct votes. The divisor is the class's size, so a finite recall
      // needs at least one sample in each class.
      recall[i] = 100.0 * counts[i * n + i] / in_class[i];
      recall_sum += recall[i];
    }
    // Each class weighs the same whatever its size: recalls of 90 and 50 give 70. The value is
    // repeated on each class line of the row, so the recalls are finished before the writing
    // starts.
    const double balanced = recall_sum / class_count;
    for (int t : order) {
      for (int p : order) {
        prefix(confusion);
        for (int value : {label(t), label(p),
                          counts[static_cast<std::size_t>(t) * n + static_cast<std::size_t>(p)]}) {
          confusion.text("\t");
          confusion.integer(value);
        }
        if (names) {
          write_name(confusion, *names, label(t));
          write_name(confusion, *names, label(p));
        }
        confusion.text("\n");
      }
      const auto i = static_cast<std::size_t>(t);
      prefix(per_class);
      for (int value : {label(t), in_class[i], counts[i * n + i]}) {
        per_class.text("\t");
        per_class.integer(value);
      }
      per_class.text("\t");
      per_class.fixed(recall[i], 2);
      per_class.text("\t");
      per_class.fixed(balanced, 2);
      if (names) write_name(per_class, *names, label(t));
      per_class.text("\n");
    }
  }
  confusion.close();
  per_class.close();
}

}  // namespace crossval
