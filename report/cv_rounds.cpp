/*
 * Parses the further tab-separated files of a cross-validation run into CvResults, holding them
 * against the accuracy rows read earlier. read_cv_rounds looks for the files one by one; for one
 * that is there, a DataFile takes its lines, checks the header and hands out fields and numbers,
 * refusing bad ones with their line number. The accuracy rows are the shared key: a confusion file
 * holds one block of lines per row, while repeats and permutations cycle through the rows once per
 * run. The parsing relies on refuse() not returning, since the code after it uses the values just
 * checked.
 */
#include "report/cv_rounds.hpp"

#include <algorithm>

#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "results/file_names.hpp"
#include "results/text_input.hpp"

namespace report {
namespace {

using results::split_fields;

// A data file's lines after its header, which must be `header` or `header` + `named`.
struct DataFile {
  // Must stay declared before `lines`: members are initialised in declaration order, and the
  // constructor fills `lines` from `file`.
  results::TextInput file;
  std::vector<std::string_view> lines;

  DataFile(const std::string& path, std::string_view header, std::string_view named = {})
      : file(results::TextInput::result_file(path)), lines(file.lines()) {
    // The test for no lines comes first, so lines[0] is read only when it exists. rows() depends
    // on it too, since 0 - 1 would wrap round to a huge count.
    if (lines.empty() || (lines[0] != header &&
                          (named.empty() || lines[0] != std::string(header) + std::string(named))))
      file.refuse(1, "expected the header " + common::quoted(header) + ", found " +
                         (lines.empty() ? std::string("an empty file") : common::quoted(lines[0])));
  }
  std::size_t rows() const { return lines.size() - 1; }
  // The fields of data row `i` (from 0): at least `count` of them.
  std::vector<std::string_view> fields(std::size_t i, std::size_t count) const {
    std::vector<std::string_view> f = split_fields(lines[i + 1], '\t');
    if (f.size() < count)
      file.refuse(i + 2, "expected " + std::to_string(count) + " tab-separated fields, found " +
                             std::to_string(f.size()));
    return f;
  }
  int whole(std::size_t i, std::string_view text) const {
    int value = 0;
    if (!common::parse_int32(text, value) || value < 0)
      file.refuse(i + 2, "expected a whole number of 0 or more, found " + common::quoted(text));
    return value;
  }
  double real(std::size_t i, std::string_view text) const {
    double value = 0;
    // Infinity minus infinity and NaN minus NaN are both NaN, which equals nothing, so the
    // subtraction lets finite numbers alone through.
    if (!common::parse_real(text, value) || !(value - value == 0))
      file.refuse(i + 2, "expected a number, found " + common::quoted(text));
    return value;
  }
  // The row names `fields` at `at`, which must be those of accuracy row `row`.
  void same_row(std::size_t i, const std::vector<std::string_view>& f, std::size_t at,
                const AccuracyRow& row) const {
    if (f[at] != row.features || f[at + 1] != row.selection)
      file.refuse(i + 2, "expected the row '" + row.features + "<TAB>" + row.selection +
                             "' of cv_accuracy.tsv, found " + common::quoted(lines[i + 1]));
  }
};

void read_confusion(const std::string& path, CvResults& results) {
  const DataFile data(path, "features\tselection\ttrue\tpredicted\tcount",
                      "\ttrue_name\tpredicted_name");
  const std::size_t row_count = results.accuracy.size();
  // The classes are the first row's true classes, each given for every predicted one.
  std::size_t classes = 0;
  while (classes * classes < data.rows() / std::max<std::size_t>(row_count, 1)) ++classes;
  // The loop above finds the smallest square that reaches the lines per row, and this test demands
  // an exact fit. With 5 rows, 45 lines give 9 per row and 3 classes; 46 lines also give 3, but 3
  // * 3 * 5 is 45, so the file is refused.
  if (classes == 0 || classes * classes * row_count != data.rows())
    data.file.refuse("expected a square matrix of counts for each of the " +
                     std::to_string(row_count) + " rows of cv_accuracy.tsv");
  for (std::size_t r = 0; r < row_count; ++r) {
    Confusion matrix;
    const std::size_t first = r * classes * classes;
    // Checks that line `i` belongs to accuracy row `r` and returns its true and predicted labels.
    // Labels have no lower bound, unlike the counts read by whole().
    const auto labels = [&](std::size_t i) {
      const std::vector<std::string_view> f = data.fields(i, 5);
      data.same_row(i, f, 0, results.accuracy[r]);
      int truth = 0, predicted = 0;
      if (!common::parse_int32(f[2], truth) || !common::parse_int32(f[3], predicted))
        data.file.refuse(i + 2,
                         "expected two class labels, found " + common::quoted(data.lines[i + 1]));
      return std::pair<int, int>{truth, predicted};
    };
    // The first true class's line for each predicted class names the classes in order.
    for (std::size_t p = 0; p < classes; ++p) matrix.classes.push_back(labels(first + p).second);
    int total = 0;
    for (std::size_t cell = 0; cell < classes * classes; ++cell) {
      const std::size_t i = first + cell;
      // Cells run predicted class fastest: with 3 classes, cell 5 must be true class 1 and
      // predicted class 2, counted from 0. This is the order Confusion::counts promises.
      const auto [truth, predicted] = labels(i);
      if (truth != matrix.classes[cell / classes] || predicted != matrix.classes[cell % classes])
        data.file.refuse(i + 2, "expected the classes " +
                                    std::to_string(matrix.classes[cell / classes]) + " and " +
                                    std::to_string(matrix.classes[cell % classes]));
      matrix.counts.push_back(data.whole(i, data.fields(i, 5)[4]));
      total += matrix.counts.back();
    }
    if (total != results.accuracy[r].samples)
      data.file.refuse("the counts of " + results.accuracy[r].features + " " +
                       results.accuracy[r].selection + " add up to " + std::to_string(total) +
                       ", not the " + std::to_string(results.accuracy[r].samples) + " samples");
    results.confusion.push_back(std::move(matrix));
  }
}

// Rows that cycle through the accuracy rows, `names_at` the field of their features: each
// cycle's values of `value_at` by row.
std::vector<std::vector<double>> cycles(const DataFile& data, const CvResults& results,
                                        std::size_t names_at, std::size_t value_at,
                                        std::vector<std::string>* keys) {
  // Data row `i` belongs to accuracy row i % row_count and run i / row_count: with 5 rows, data
  // row 7 is the second run's value for row 2. The accuracy rows must have been read before, as
  // their count is the divisor.
  const std::size_t row_count = results.accuracy.size();
  if (data.rows() == 0 || data.rows() % row_count != 0)
    data.file.refuse("expected the " + std::to_string(row_count) +
                     " rows of cv_accuracy.tsv for every run");
  std::vector<std::vector<double>> by_row(row_count);
  for (std::size_t i = 0; i < data.rows(); ++i) {
    const std::vector<std::string_view> f = data.fields(i, value_at + 1);
    data.same_row(i, f, names_at, results.accuracy[i % row_count]);
    by_row[i % row_count].push_back(data.real(i, f[value_at]));
    // A run's key is taken once, from its first line. It is copied into a string because the views
    // in `f` do not outlive the DataFile's text.
    if (keys && i % row_count == 0) keys->emplace_back(f[0]);
  }
  return by_row;
}

void read_thresholds(const std::string& path, CvResults& results) {
  const DataFile data(path, "seed\tfold\tfeatures\tthreshold\tcorrect\tsamples\tchosen");
  ThresholdChoices choices;
  for (std::size_t i = 0; i < data.rows(); ++i) {
    const std::vector<std::string_view> f = data.fields(i, 7);
    const double threshold = data.real(i, f[3]);
    // Keeps the candidates ascending and without duplicates, whatever order the file lists them
    // in. After 0.5, a threshold of 0.2 goes in at place 0, giving 0.2, 0.5.
    auto at = std::lower_bound(choices.candidates.begin(), choices.candidates.end(), threshold);
    if (at == choices.candidates.end() || *at != threshold) {
      // The place is kept as an index because insert() may invalidate `at`. Both count vectors
      // grow at the same place, so that they stay parallel to the candidates.
      const auto place = at - choices.candidates.begin();
      choices.candidates.insert(at, threshold);
      choices.relevant.insert(choices.relevant.begin() + place, 0);
      choices.mean.insert(choices.mean.begin() + place, 0);
      at = choices.candidates.begin() + place;
    }
    if (f[2] != "relevant" && f[2] != "mean")
      data.file.refuse(i + 2,
                       "expected the features relevant or mean, found " + common::quoted(f[2]));
    if (f[6] != "0" && f[6] != "1")
      data.file.refuse(i + 2, "expected 1 for the chosen threshold, else 0");
    if (f[6] == "1") {
      const auto place = static_cast<std::size_t>(at - choices.candidates.begin());
      ++(f[2] == "relevant" ? choices.relevant : choices.mean)[place];
      // Folds are counted by their chosen relevant line alone; counting the mean line as well
      // would double the number.
      if (f[2] == "relevant") ++choices.folds;
    }
  }
  int relevant = 0, mean = 0;
  for (std::size_t c = 0; c < choices.candidates.size(); ++c) {
    relevant += choices.relevant[c];
    mean += choices.mean[c];
  }
  // The chosen mean lines must add up to the same total as the relevant ones, which `folds`
  // counts.
  if (choices.folds == 0 || relevant != mean)
    data.file.refuse("expected one chosen threshold of each kind in every fold");
  results.thresholds = std::move(choices);
}

}  // namespace

// Needs results.accuracy filled, since the readers match their lines against it. An absent file
// leaves its part of the results as it was.
void read_cv_rounds(const std::string& dir, CvResults& results) {
  const auto file = [&](const char* name) { return results::folder_file(dir, name); };
  if (results::path_exists(file("cv_confusion.tsv")))
    read_confusion(file("cv_confusion.tsv"), results);
  if (results::path_exists(file("cv_repeats.tsv"))) {
    const DataFile data(file("cv_repeats.tsv"),
                        "seed\tfeatures\tselection\tcorrect\tsamples\taccuracy");
    RepeatAccuracies repeats;
    repeats.accuracy = cycles(data, results, 1, 5, &repeats.seeds);
    results.repeats = std::move(repeats);
  }
  if (results::path_exists(file("cv_permutations.tsv"))) {
    const DataFile all(file("cv_permutations.tsv"),
                       "permutation\tfeatures\tselection\tcorrect\tsamples\taccuracy");
    // Opened without asking whether it exists: the permuted accuracies and the p-values are stored
    // together or not at all.
    const DataFile test(file("cv_permutation_test.tsv"),
                        "features\tselection\taccuracy\tpermuted_mean\tp_value");
    PermutationTest permutations;
    permutations.accuracy = cycles(all, results, 1, 5, nullptr);
    if (test.rows() != results.accuracy.size())
      test.file.refuse("expected the " + std::to_string(results.accuracy.size()) +
                       " rows of cv_accuracy.tsv");
    for (std::size_t i = 0; i < test.rows(); ++i) {
      const std::vector<std::string_view> f = test.fields(i, 5);
      test.same_row(i, f, 0, results.accuracy[i]);
      permutations.p_values.push_back(test.real(i, f[4]));
    }
    results.permutations = std::move(permutations);
  }
  if (results::path_exists(file("cv_thresholds.tsv")))
    read_thresholds(file("cv_thresholds.tsv"), results);
}

}  // namespace report
