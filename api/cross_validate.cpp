// geneclust-cv's folds and whole cross-validation on a matrix in memory.
#include <string>

#include "api/geneclust_api.hpp"
#include "api/matrix_input.hpp"
#include "api/selection_result.hpp"
#include "common/base/failure.hpp"
#include "common/table/class_symbols.hpp"
#include "common/table/sample_table.hpp"
#include "crossval/cross_validation.hpp"
#include "crossval/cv_files.hpp"
#include "crossval/folds.hpp"
#include "crossval/input_floats.hpp"

namespace api {
namespace {

// The fold count geneclust-cv runs with `folds` asked for (0: its default) on `samples`.
int resolved_folds(int folds, std::int64_t samples) {
  if (folds == 0)
    folds = samples < 10 ? static_cast<int>(samples) : 10;
  else if (folds < 2)
    common::fail(common::Fault::usage_error,
                 "folds " + std::to_string(folds) + ": expected a whole number of at least 2");
  if (folds > samples)
    common::fail(common::Fault::usage_error, "folds " + std::to_string(folds) +
                                                 ": more folds than the table's " +
                                                 std::to_string(samples) + " samples");
  if (folds < 2)
    common::fail(common::Fault::usage_error, "the table has a single sample: nothing to hold out");
  return folds;
}

}  // namespace

std::vector<int> assign_folds(const Classes& classes, int folds, std::uint64_t seed) {
  const auto samples = static_cast<std::int64_t>(classes.of_sample.size());
  require_classes(classes, samples);
  folds = resolved_folds(folds, samples);
  const auto symbols = common::collect_class_symbols(classes.of_sample);
  return crossval::assign_folds(symbols.sample_class, folds, seed);
}

CrossValidation cross_validate(const Matrix& x, const Classes& classes, const CvSettings& settings,
                               int threads) {
  require_threshold(settings.threshold);
  require_shape(x.samples, x.genes, Empty::refused);
  require_classes(classes, x.samples);
  CrossValidation out;
  out.settings = settings;
  out.settings.folds = resolved_folds(settings.folds, x.samples);

  common::ThreadPool pool(thread_count(threads));
  const common::SampleTable<double> table = sample_table<double>(x, classes, pool);
  require_finite(table.by_gene, table.samples, "cross-validation", pool);
  const crossval::InputFloats floats(table);
  const auto symbols = common::collect_class_symbols(std::span<const int>(table.labels));

  crossval::CvSettings run;
  run.threshold = out.settings.threshold;
  run.folds = out.settings.folds;
  run.seed = out.settings.seed;
  crossval::CvResult result = crossval::cross_validate(table, floats, symbols, run, pool, {});

  out.fold_of_sample = result.fold_of_sample;
  const auto n = static_cast<std::size_t>(table.samples);
  out.predicted_full.resize(n);
  out.predicted_relevant.resize(n);
  out.predicted_mean.resize(n);
  // The folds vote with the classes' positions in order of first appearance; the caller's
  // numbers are the labels at those positions.
  const auto number = [&symbols](int position) {
    return symbols.class_symbols[static_cast<std::size_t>(position)];
  };
  for (const crossval::FoldOutcome& fold : result.folds)
    for (std::size_t b = 0; b < fold.held.size(); ++b) {
      const auto s = static_cast<std::size_t>(fold.held[b]);
      out.predicted_full[s] = number(fold.full[b]);
      out.predicted_relevant[s] = number(fold.relevant[b]);
      out.predicted_mean[s] = number(fold.mean[b]);
    }
  const auto rows = crossval::accuracy_rows(result.scores);
  for (std::size_t r = 0; r < rows.size(); ++r)
    out.figures[r] = {rows[r].features, rows[r].selection, rows[r].correct,
                      crossval::accuracy_percent(rows[r].correct, table.samples)};
  const std::vector<crossval::GeneChoices> choices = crossval::gene_choices(result, table.genes);
  for (int g = 1; g <= table.genes; ++g) {
    const crossval::GeneChoices& c = choices[static_cast<std::size_t>(g)];
    if (c.any()) out.genes.push_back({g - 1, c.leader, c.member, c.top});
  }
  out.whole = selection_result(std::move(result.whole), result.whole_moments, run.threshold);
  out.warnings = out.whole.warnings = table_warnings(classes, out.whole);
  return out;
}

}  // namespace api
