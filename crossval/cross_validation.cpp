#include "crossval/cross_validation.hpp"

#include <mutex>
#include <optional>

#include "common/table/row_matrix.hpp"
#include "crossval/folds.hpp"
#include "crossval/full_distances.hpp"
#include "geneclust/engine.hpp"
#include "geneclust/gene_columns.hpp"
#include "looeval/class_symbols.hpp"
#include "looeval/leave_one_out.hpp"

namespace crossval {
namespace {

// Distances between all pairs of samples are held when they take at most this much.
constexpr std::size_t full_matrix_budget_bytes = std::size_t{64} << 20;

// A table of one kind of features of every sample, as looeval would read the result table.
common::SampleTable<float> feature_table(const std::vector<float>& features, int count,
                                         const common::SampleTable<double>& table) {
  common::SampleTable<float> out;
  out.samples = table.samples;
  out.genes = count;
  out.classes = table.classes;
  out.by_gene = common::floatdataallocation(count, table.samples);
  std::copy(features.begin(), features.end(), out.by_gene.data());
  out.labels = table.labels;
  return out;
}

}  // namespace

void score_folds(CvResult& result, const common::ClassSymbols<int>& classes) {
  Scores& scores = result.scores;
  scores.full = scores.relevant_inside = scores.mean_inside = 0;
  for (const FoldOutcome& fold : result.folds) {
    for (std::size_t b = 0; b < fold.held.size(); ++b) {
      const int actual = classes.sample_class[static_cast<std::size_t>(fold.held[b])];
      scores.full += fold.full[b] == actual;
      scores.relevant_inside += fold.relevant[b] == actual;
      scores.mean_inside += fold.mean[b] == actual;
    }
  }
}

CvResult cross_validate(const common::SampleTable<double>& table, const InputFloats& floats,
                        const common::ClassSymbols<int>& classes, const CvSettings& settings,
                        common::ThreadPool& pool, const std::function<void(int, int)>& on_done,
                        std::optional<int> only) {
  const int samples = table.samples;
  const auto n = static_cast<std::size_t>(samples);
  CvResult result;
  result.fold_of_sample = assign_folds(classes.sample_class, settings.folds, settings.seed);
  const std::vector<std::vector<int>> members = fold_members(result.fold_of_sample, settings.folds);

  std::vector<FoldScratch> scratch(static_cast<std::size_t>(pool.size()));
  std::vector<float> matrix;
  if (!only && n * n * sizeof(float) <= full_matrix_budget_bytes) {
    // Each pair once: a block of rows against the samples from its own first on, the blocks
    // spread over the threads; the distance is symmetric to the bit, so the rest is mirrored.
    matrix.resize(n * n);
    constexpr int block = 16;
    const int blocks = (samples + block - 1) / block;
    const double pairs = 0.5 * static_cast<double>(n) * static_cast<double>(n);
    pool.run(
        blocks,
        [&](int b, int worker) {
          std::vector<int> held;
          for (int s = b * block; s < std::min(samples, (b + 1) * block); ++s) held.push_back(s);
          full_distance_block(floats, samples, table.genes, held,
                              matrix.data() + static_cast<std::size_t>(b) * block * n,
                              scratch[static_cast<std::size_t>(worker)].chunk, b * block);
        },
        pool.threads_for(pairs * (table.genes + 1.0)));
    for (int r = 0; r < samples; ++r)
      for (int c = 0; c < r / block * block; ++c)
        matrix[static_cast<std::size_t>(r) * n + static_cast<std::size_t>(c)] =
            matrix[static_cast<std::size_t>(c) * n + static_cast<std::size_t>(r)];
  }
  CvSetup setup{&table, &floats, &classes, settings.threshold, matrix, &pool};

  result.folds.resize(static_cast<std::size_t>(settings.folds));
  SelectionFeatures whole_features;
  std::mutex progress;
  int done = 0;
  // Task i < folds is fold i + 1; the last task is the selection on all samples.
  std::vector<int> chosen;
  for (int task = 0; task <= settings.folds; ++task)
    if (!only || *only == (task + 1) % (settings.folds + 1)) chosen.push_back(task);
  const int tasks = static_cast<int>(chosen.size());
  // A selection reads every value several times over: ranking, similarities, trials.
  const int selection_width =
      pool.threads_for(static_cast<double>(tasks) * samples * table.genes * 16.0);
  pool.run(
      tasks,
      [&](int index, int worker) {
        const int task = chosen[static_cast<std::size_t>(index)];
        if (task < settings.folds) {
          result.folds[static_cast<std::size_t>(task)] =
              run_fold(setup, task, members[static_cast<std::size_t>(task)],
                       scratch[static_cast<std::size_t>(worker)]);
        } else {
          // The selection on every sample, as geneclust makes it.
          std::vector<int> all(n);
          for (int s = 0; s < samples; ++s) all[static_cast<std::size_t>(s)] = s;
          training_moments(table, all, "", result.whole_moments);
          const geneclust::GeneColumns columns(table.by_gene, all, result.whole_moments);
          result.whole = geneclust::select_genes(columns, table.labels, table.classes,
                                                 settings.threshold, &pool);
          selection_features(table.by_gene, samples, result.whole_moments, result.whole,
                             whole_features);
        }
        if (on_done) {
          std::lock_guard<std::mutex> lock(progress);
          on_done(++done, tasks);
        }
      },
      selection_width);

  score_folds(result, classes);
  if (only && *only != 0) return result;
  Scores& scores = result.scores;
  const looeval::ClassSymbols whole_classes = looeval::findclasssymbol(table.labels, table.classes);
  scores.relevant_all_samples = looeval::leave_one_out_correct(
      feature_table(whole_features.relevant, whole_features.count, table), whole_classes);
  scores.mean_all_samples = looeval::leave_one_out_correct(
      feature_table(whole_features.mean, whole_features.count, table), whole_classes);
  return result;
}

}  // namespace crossval
