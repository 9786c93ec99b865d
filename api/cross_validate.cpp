// geneclust-cv's folds and whole cross-validation on a matrix in memory.
#include <algorithm>
#include <cmath>
#include <string>

#include "api/geneclust_api.hpp"
#include "api/matrix_input.hpp"
#include "api/selection_result.hpp"
#include "common/base/failure.hpp"
#include "common/table/class_symbols.hpp"
#include "common/table/sample_table.hpp"
#include "crossval/cross_validation.hpp"
#include "crossval/cv_files.hpp"
#include "crossval/cv_round_files.hpp"
#include "crossval/folds.hpp"
#include "crossval/input_floats.hpp"

namespace api {
namespace {

// The fold count geneclust-cv runs with `folds` asked for (0: its default) on `samples`.
int resolved_folds(int folds, std::int64_t samples) {
  // The default can itself resolve to 0 or 1 on a tiny table, so the checks after this branch look
  // at the resolved count and not at what was asked for. With 7 samples, 0 becomes 7, one sample
  // per fold.
  if (folds == 0)
    folds = samples < 10 ? static_cast<int>(samples) : 10;
  else if (folds < 2)
    common::fail(common::Fault::usage_error,
                 "folds " + std::to_string(folds) + ": expected a whole number of at least 2");
  if (folds > samples)
    common::fail(common::Fault::usage_error, "folds " + std::to_string(folds) +
                                                 ": more folds than the table's " +
                                                 std::to_string(samples) + " samples");
  // Only the default gets here with fewer than 2 folds: an explicit 1 was refused above, while 0
  // asked on a single sample resolves to 1.
  if (folds < 2)
    common::fail(common::Fault::usage_error, "the table has a single sample: nothing to hold out");
  return folds;
}

// The repeats, permutations and candidate thresholds geneclust-cv can run, in this call's words.
void require_rounds(CvSettings& settings, std::int64_t samples) {
  const auto refuse = [](const std::string& what) {
    common::fail(common::Fault::usage_error, what);
  };
  // The fold count must already be resolved when this runs, since it is compared with the sample
  // count and divided by below. The settings come by reference because the thresholds are sorted
  // in place.
  if (settings.repeats < 1)
    refuse("repeats " + std::to_string(settings.repeats) +
           ": expected a whole number of at least 1");
  // With one sample per fold the split does not depend on the seed, so another seed would only
  // repeat it.
  if (settings.repeats > 1 && settings.folds == samples)
    refuse("repeats " + std::to_string(settings.repeats) +
           ": leave-one-out has a single split, so it cannot be repeated");
  if (settings.permutations < 0)
    refuse("permutations " + std::to_string(settings.permutations) +
           ": expected a whole number of at least 0");
  std::vector<double>& thresholds = settings.thresholds;
  // This has to come before the sort: a not-a-number value breaks the ordering std::sort relies
  // on, and it never equals itself, so the duplicate test would miss it.
  for (double t : thresholds)
    if (!std::isfinite(t)) refuse("thresholds: expected finite real numbers");
  // Sorting puts equal thresholds side by side, which is what lets adjacent_find catch a repeat
  // given anywhere in the list.
  std::sort(thresholds.begin(), thresholds.end());
  if (std::adjacent_find(thresholds.begin(), thresholds.end()) != thresholds.end())
    refuse("thresholds: a threshold is given twice");
  // The largest fold leaves the fewest training samples for the inner folds to split.
  const std::int64_t training = samples - (samples + settings.folds - 1) / settings.folds;
  // With 23 samples in 5 folds the largest fold holds (23 + 4) / 5 = 5 samples, which leaves 18,
  // so 2 to 18 inner folds pass. Without candidate thresholds inner_folds is not checked at all.
  if (!thresholds.empty() && (settings.inner_folds < 2 || settings.inner_folds > training))
    refuse("inner_folds " + std::to_string(settings.inner_folds) + ": expected 2 to " +
           std::to_string(training) + ", the training samples of the largest fold");
}

// What the rounds give, by figure.
std::vector<int> correct_counts(const crossval::Scores& scores, bool tuned) {
  // The counts keep the order of scored_rows, so entry i belongs to the same figure as entry i of
  // CrossValidation::figures, given the same `tuned`.
  std::vector<int> counts;
  for (const crossval::AccuracyRow& row : crossval::scored_rows(scores, tuned))
    counts.push_back(row.correct);
  return counts;
}

}  // namespace

// The labels are turned into positions by first appearance before dealing, so renumbering the
// classes leaves the folds as they were.
std::vector<int> assign_folds(const Classes& classes, int folds, std::uint64_t seed) {
  const auto samples = static_cast<std::int64_t>(classes.of_sample.size());
  require_classes(classes, samples);
  folds = resolved_folds(folds, samples);
  const auto symbols = common::collect_class_symbols(classes.of_sample);
  return crossval::assign_folds(symbols.sample_class, folds, seed);
}

CrossValidation cross_validate(const Matrix& x, const Classes& classes, const CvSettings& settings,
                               int threads) {
  // Settings, shape and labels are checked before the pool is started and the matrix copied, so a
  // bad call fails early. The shape comes first because sample_table later narrows both counts to
  // int.
  require_threshold(settings.threshold);
  require_shape(x.samples, x.genes, Empty::refused);
  require_classes(classes, x.samples);
  CrossValidation out;
  // The work goes on in this copy: the resolved fold count and the sorted thresholds reach the
  // caller through the result, while the caller's own settings stay untouched.
  out.settings = settings;
  out.settings.folds = resolved_folds(settings.folds, x.samples);
  require_rounds(out.settings, x.samples);
  const bool tuned = !out.settings.thresholds.empty();

  common::ThreadPool pool(thread_count(threads));
  const common::SampleTable<double> table = sample_table<double>(x, classes, pool);
  // The finiteness check reads the gene-by-gene copy and precedes everything computed from the
  // values.
  require_finite(table.by_gene, table.samples, "cross-validation", pool);
  const crossval::InputFloats floats(table);
  const auto symbols = common::collect_class_symbols(std::span<const int>(table.labels));

  // Each field is taken from out.settings and not from `settings`, or the engine would see an
  // unresolved 0 for the folds and thresholds in the caller's order.
  crossval::CvSettings run;
  run.threshold = out.settings.threshold;
  run.folds = out.settings.folds;
  run.seed = out.settings.seed;
  run.repeats = out.settings.repeats;
  run.permutations = out.settings.permutations;
  run.thresholds = out.settings.thresholds;
  run.inner_folds = out.settings.inner_folds;
  crossval::CvResult result = crossval::cross_validate(table, floats, symbols, run, pool, {});

  out.fold_of_sample = result.fold_of_sample;
  const auto n = static_cast<std::size_t>(table.samples);
  // The vectors get their full size first because the folds fill them by sample number, which does
  // not follow the order in which the folds are visited.
  out.predicted_full.resize(n);
  out.predicted_relevant.resize(n);
  out.predicted_mean.resize(n);
  if (tuned) {
    out.predicted_relevant_tuned.resize(n);
    out.predicted_mean_tuned.resize(n);
  }
  // The folds vote with the classes' positions in order of first appearance; the caller's
  // numbers are the labels at those positions.
  const auto number = [&symbols](int position) {
    // For class numbers 2, 0, 1, 0 in sample order, class_symbols is 2, 0, 1, so a vote for
    // position 0 comes back as class 2.
    return symbols.class_symbols[static_cast<std::size_t>(position)];
  };
  // Index b runs in parallel through a fold's held samples and its votes. A sample is held out in
  // one fold of the split, so each slot is written once.
  for (const crossval::FoldOutcome& fold : result.folds)
    for (std::size_t b = 0; b < fold.held.size(); ++b) {
      const auto s = static_cast<std::size_t>(fold.held[b]);
      out.predicted_full[s] = number(fold.full[b]);
      out.predicted_relevant[s] = number(fold.relevant[b]);
      out.predicted_mean[s] = number(fold.mean[b]);
      if (tuned) {
        out.predicted_relevant_tuned[s] = number(fold.relevant_tuned[b]);
        out.predicted_mean_tuned[s] = number(fold.mean_tuned[b]);
      }
    }
  for (const crossval::AccuracyRow& row : crossval::scored_rows(result.scores, tuned))
    out.figures.push_back({row.features, row.selection, row.correct,
                           crossval::accuracy_percent(row.correct, table.samples)});
  // result.scores belongs to the first split and result.repeats to the later ones, hence the
  // separate first entry. With a single split repeat_correct stays empty.
  if (run.repeats > 1) {
    out.repeat_correct.push_back(correct_counts(result.scores, tuned));
    for (const crossval::RoundResult& repeat : result.repeats)
      out.repeat_correct.push_back(correct_counts(repeat.scores, tuned));
  }
  for (const crossval::RoundResult& permuted : result.permutations)
    out.permutation_correct.push_back(correct_counts(permuted.scores, tuned));
  if (run.permutations > 0)
    for (const crossval::RowTest& test : crossval::permutation_test(result, tuned, table.samples)) {
      out.permuted_means.push_back(test.permuted_mean);
      out.p_values.push_back(test.p_value);
    }
  // Split 0 is kept in result.folds and split r in result.repeats[r - 1], so r runs up to and
  // including the size of repeats. A seed of 1 gives the rows of split 2 the seed 3.
  if (tuned)
    for (std::size_t r = 0; r <= result.repeats.size(); ++r)
      for (std::size_t f = 0; f < result.folds.size(); ++f) {
        const crossval::FoldTuning& tuning =
            r == 0 ? result.folds[f].tuning : result.repeats[r - 1].tunings[f];
        // The chosen flags compare doubles exactly. Since require_rounds refused repeated
        // candidates, two different candidates cannot both match the chosen value.
        for (const crossval::ThresholdTrial& trial : tuning.trials)
          out.thresholds.push_back({run.seed + r, static_cast<int>(f), trial.threshold,
                                    trial.relevant, trial.mean, tuning.samples,
                                    trial.threshold == tuning.relevant_threshold,
                                    trial.threshold == tuning.mean_threshold});
      }
  // The choices are indexed by gene numbers from 1, so entry 0 is skipped and g - 1 turns the
  // number into the caller's.
  const std::vector<crossval::GeneChoices> choices = crossval::gene_choices(result, table.genes);
  for (int g = 1; g <= table.genes; ++g) {
    const crossval::GeneChoices& c = choices[static_cast<std::size_t>(g)];
    if (c.any()) out.genes.push_back({g - 1, c.leader, c.member, c.top});
  }
  // This moves the selection out of `result`, so whatever needs result.whole has to run earlier,
  // as gene_choices, which takes the entire result, does.
  out.whole = selection_result(std::move(result.whole), result.whole_moments, run.threshold);
  // The warnings are derived from the finished out.whole, so this must follow the line above; both
  // places receive the same list.
  out.warnings = out.whole.warnings = table_warnings(classes, out.whole);
  return out;
}

}  // namespace api
