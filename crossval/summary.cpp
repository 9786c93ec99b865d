/*
 * Prints the closing report of a run: a line on the table and the folds, the accuracy table,
 * blocks on repeats and permutations where the settings ask for them, and a note on how to read
 * the figures. The three tables share the rows of scored_rows and label them by position, so
 * row_names, scored_rows, repeat_spread and permutation_test must keep the same row order and
 * count.
 */
#include "crossval/summary.hpp"

#include "crossval/cv_files.hpp"
#include "crossval/cv_round_files.hpp"

namespace crossval {

namespace {

// What each row of cv_accuracy.tsv is called here, in its order.
constexpr const char* row_names[] = {"every gene",
                                     "relevant genes chosen inside each fold",
                                     "cluster mean genes chosen inside each fold",
                                     "relevant genes chosen on all samples",
                                     "cluster mean genes chosen on all samples",
                                     "relevant genes, fold-chosen threshold",
                                     "cluster mean genes, fold-chosen threshold"};

// Pads the name to 44 columns so that the figures line up. "every gene" has 10 characters and gets
// 34 spaces. No name may be longer than 44: the unsigned subtraction would wrap round to a huge
// length, and building the string would throw. The longest now has 42.
void row_name(common::TextWriter& out, std::size_t row) {
  const std::string what = row_names[row];
  out.text("  ");
  out.text(what);
  out.text(std::string(44 - what.size(), ' '));
}

}  // namespace

void print_summary(common::TextWriter& out, const std::string& table, int samples, int genes,
                   const CvSettings& settings, const CvResult& result, const std::string& folder) {
  const int folds = settings.folds;
  // As many folds as samples means one held-out sample per fold; the seed is then not printed, as
  // it belongs to the stratified shuffle.
  const bool leave_one_out = folds == samples;
  const bool tuned = !settings.thresholds.empty();
  out.text(table);
  out.text(": ");
  out.integer(samples);
  out.text(" samples, ");
  out.integer(genes);
  out.text(" genes; ");
  out.integer(folds);
  if (leave_one_out) {
    out.text(" folds (leave-one-out)");
  } else {
    out.text(" stratified folds (seed ");
    out.text(std::to_string(settings.seed));
    out.text(")");
  }
  out.text(", threshold ");
  out.fixed(settings.threshold);
  out.text("\n\nK-nearest-neighbour accuracy (%)\n");
  const std::vector<AccuracyRow> rows = scored_rows(result.scores, tuned);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    row_name(out, r);
    out.fixed_width(static_cast<double>(accuracy_percent(rows[r].correct, samples)), 6, 2);
    out.text("\n");
  }
  // A single split has no spread to show. With seed 1 and 5 repeats the heading names the seeds 1
  // to 5.
  if (settings.repeats > 1) {
    out.text("\nOver " + std::to_string(settings.repeats) + " splits (seeds " +
             std::to_string(settings.seed) + " to " +
             std::to_string(settings.seed + static_cast<std::uint64_t>(settings.repeats - 1)) +
             "): mean, standard deviation, least and greatest\n");
    const std::vector<RowSpread> spread = repeat_spread(result, tuned, samples);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      row_name(out, r);
      out.fixed_width(spread[r].mean, 6, 2);
      // The mean and the deviation are printed as they come, while least and most are counts of
      // correct samples and are first turned into percentages.
      for (double value :
           {spread[r].sd, static_cast<double>(accuracy_percent(spread[r].least, samples)),
            static_cast<double>(accuracy_percent(spread[r].most, samples))}) {
        out.text(" ");
        out.fixed_width(value, 6, 2);
      }
      out.text("\n");
    }
  }
  if (settings.permutations > 0) {
    out.text("\nPermutation test over " + std::to_string(settings.permutations) +
             " label permutations: mean permuted accuracy and p-value\n");
    const std::vector<RowTest> tests = permutation_test(result, tuned, samples);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      row_name(out, r);
      out.fixed_width(tests[r].permuted_mean, 6, 2);
      out.text("  p = ");
      out.fixed(tests[r].p_value, 6);
      out.text("\n");
    }
  }
  out.text(
      "\nThe figures chosen inside each fold are the honest estimate: there the held-out samples\n"
      "never helped to choose the genes they are scored on. The figures chosen on all samples\n"
      "are what geneclust and looeval report on the whole table; they are optimistic, because\n"
      "every scored sample helped to choose its genes.\n\nResults in ");
  out.text(folder);
  out.text("\n");
}

}  // namespace crossval
