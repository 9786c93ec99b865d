#include "crossval/cross_validation.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "common/table/row_matrix.hpp"
#include "crossval/fold_basis.hpp"
#include "crossval/folds.hpp"
#include "crossval/full_distances.hpp"
#include "crossval/labelling.hpp"
#include "looeval/class_symbols.hpp"
#include "looeval/leave_one_out.hpp"

namespace crossval {
namespace {

// Distances between all pairs of samples are held when they take at most this much.
constexpr std::size_t full_matrix_budget_bytes = std::size_t{64} << 20;

// Each pair once: a block of rows against the samples from its own first on, the blocks spread
// over the threads; the distance is symmetric to the bit, so the rest is mirrored.
std::vector<float> full_distance_matrix(const common::SampleTable<double>& table,
                                        const InputFloats& floats, common::ThreadPool& pool,
                                        std::vector<FoldScratch>& scratch) {
  const int samples = table.samples;
  const auto n = static_cast<std::size_t>(samples);
  std::vector<float> matrix(n * n);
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
  return matrix;
}

// A table of one kind of features of every sample, as looeval would read the result table.
common::SampleTable<float> feature_table(const std::vector<float>& features, int count,
                                         const common::SampleTable<double>& table,
                                         const std::vector<int>& labels) {
  common::SampleTable<float> out;
  out.samples = table.samples;
  out.genes = count;
  out.classes = table.classes;
  out.by_gene = common::floatdataallocation(count, table.samples);
  std::copy(features.begin(), features.end(), out.by_gene.data());
  out.labels = labels;
  return out;
}

// The selection on all samples under one labelling, and each sample's leave-one-out vote on
// its relevant and mean genes.
struct WholeOutcome {
  geneclust::Selection selection;
  std::vector<int> relevant, mean;  // classes, positions among the labelling's symbols
  int relevant_correct = 0, mean_correct = 0;
};

WholeOutcome run_whole(const CvSetup& setup, const FoldBasis& basis, const Labelling& labelling,
                       FoldScratch& scratch) {
  const common::SampleTable<double>& table = *setup.table;
  WholeOutcome whole;
  whole.selection = select_on(basis, labelling.labels, setup.threshold, setup.pool);
  SelectionFeatures& features = scratch.features;
  selection_features(table.by_gene, table.samples, basis.moments, whole.selection, features);
  const looeval::ClassSymbols classes =
      looeval::findclasssymbol(labelling.labels, labelling.classes.count());
  common::ThreadPool one(1);
  const auto scheme = looeval::choose_scheme(table.samples, features.count, 1);
  whole.relevant = looeval::leave_one_out_predicted(
      feature_table(features.relevant, features.count, table, labelling.labels), classes, scheme,
      one);
  whole.mean = looeval::leave_one_out_predicted(
      feature_table(features.mean, features.count, table, labelling.labels), classes, scheme, one);
  for (std::size_t s = 0; s < whole.relevant.size(); ++s) {
    whole.relevant_correct += whole.relevant[s] == classes.sample_class[s];
    whole.mean_correct += whole.mean[s] == classes.sample_class[s];
  }
  return whole;
}

// A fold's correct counts under the labelling it ran with.
void add_counts(const FoldOutcome& fold, const Labelling& labelling, Scores& scores) {
  const auto correct = [&](const std::vector<int>& predicted) {
    int count = 0;
    for (std::size_t b = 0; b < predicted.size(); ++b)
      count +=
          predicted[b] == labelling.classes.sample_class[static_cast<std::size_t>(fold.held[b])];
    return count;
  };
  scores.full += correct(fold.full);
  scores.relevant_inside += correct(fold.relevant);
  scores.mean_inside += correct(fold.mean);
  scores.relevant_tuned += correct(fold.relevant_tuned);
  scores.mean_tuned += correct(fold.mean_tuned);
}

// A piece of work: one fold of one split (or the selection on all samples) under a run of
// labellings, which share the fold's basis.
struct Unit {
  int split = 0;  // the repeat
  int fold = -1;  // -1: the selection on all samples
  int first = 0;  // into the split's labellings
  int count = 0;
};

// What the run, or its part, computes.
struct Plan {
  std::vector<int> splits;            // repeats, 0 the first split
  std::optional<int> one_fold;        // of the first split
  bool whole = false;                 // the selection on all samples
  std::vector<int> first_labellings;  // of the first split and the whole: 0 the table's own
};

Plan plan_of(const CvSettings& settings, const std::optional<CvPart>& only) {
  Plan plan;
  using Kind = CvPart::Kind;
  if (!only) {
    for (int r = 0; r < settings.repeats; ++r) plan.splits.push_back(r);
    for (int p = 0; p <= settings.permutations; ++p) plan.first_labellings.push_back(p);
    plan.whole = true;
  } else if (only->kind == Kind::fold) {
    plan.first_labellings = {0};
    if (only->index == 0) {
      plan.whole = true;
    } else {
      plan.splits = {0};
      plan.one_fold = only->index - 1;
    }
  } else if (only->kind == Kind::repeat) {
    plan.splits = {only->index};
  } else {
    plan.splits = {0};
    plan.first_labellings = {only->index};
    plan.whole = true;
  }
  return plan;
}

}  // namespace

void score_folds(CvResult& result, const common::ClassSymbols<int>& classes) {
  Scores& scores = result.scores;
  scores.full = scores.relevant_inside = scores.mean_inside = 0;
  scores.relevant_tuned = scores.mean_tuned = 0;
  Labelling labelling;
  labelling.classes = classes;
  for (const FoldOutcome& fold : result.folds) add_counts(fold, labelling, scores);
}

CvResult cross_validate(const common::SampleTable<double>& table, const InputFloats& floats,
                        const common::ClassSymbols<int>& classes, const CvSettings& settings,
                        common::ThreadPool& pool, const std::function<void(int, int)>& on_done,
                        std::optional<CvPart> only) {
  const int samples = table.samples;
  const auto n = static_cast<std::size_t>(samples);
  const int folds = settings.folds;
  const Plan plan = plan_of(settings, only);
  CvResult result;
  result.fold_of_sample = assign_folds(classes.sample_class, folds, settings.seed);

  // The labellings: the table's own and the permutations asked for.
  std::vector<Labelling> labellings(static_cast<std::size_t>(settings.permutations) + 1);
  labellings[0].labels = table.labels;
  labellings[0].classes = classes;
  for (int p : plan.first_labellings)
    if (p > 0)
      labellings[static_cast<std::size_t>(p)] = labelling_of(
          permuted_labels(table.labels, result.fold_of_sample, folds, settings.seed, p));

  std::vector<FoldScratch> scratch(static_cast<std::size_t>(pool.size()));
  std::vector<float> matrix;
  // A single fold's job computes its own rows: the matrix would cost more than the fold.
  if (!(only && only->kind == CvPart::Kind::fold) &&
      n * n * sizeof(float) <= full_matrix_budget_bytes)
    matrix = full_distance_matrix(table, floats, pool, scratch);
  const CvSetup setup{
      &table, &floats, settings.threshold, settings.thresholds, settings.inner_folds,
      matrix, &pool};

  // The folds of every split, and the pieces of work. A fold's labellings are cut into a few
  // runs, so that the threads have work while each run reuses its fold's basis.
  std::vector<std::vector<std::vector<int>>> members(static_cast<std::size_t>(settings.repeats));
  for (int r : plan.splits)
    members[static_cast<std::size_t>(r)] =
        fold_members(r == 0 ? result.fold_of_sample
                            : assign_folds(classes.sample_class, folds,
                                           settings.seed + static_cast<std::uint64_t>(r)),
                     folds);
  const auto labellings_of = [&](int split) {
    return split == 0 ? plan.first_labellings : std::vector<int>{0};
  };
  std::vector<Unit> units;
  int selections = 0;
  const auto add_units = [&](int split, int fold, int labelling_count) {
    const int pieces = std::clamp(3 * pool.size() / (folds + 1), 1, labelling_count);
    const int per_piece = (labelling_count + pieces - 1) / pieces;
    for (int first = 0; first < labelling_count; first += per_piece)
      units.push_back({split, fold, first, std::min(per_piece, labelling_count - first)});
    selections += labelling_count;
  };
  for (int r : plan.splits) {
    const int count = static_cast<int>(labellings_of(r).size());
    for (int f = 0; f < folds; ++f)
      if (!plan.one_fold || *plan.one_fold == f) add_units(r, f, count);
    if (r == 0 && plan.whole) add_units(0, -1, static_cast<int>(plan.first_labellings.size()));
  }
  if (plan.splits.empty() && plan.whole)
    add_units(0, -1, static_cast<int>(plan.first_labellings.size()));

  result.folds.resize(static_cast<std::size_t>(folds));
  result.repeats.assign(static_cast<std::size_t>(settings.repeats - 1), RoundResult{});
  for (RoundResult& repeat : result.repeats) repeat.tunings.resize(static_cast<std::size_t>(folds));
  result.permutations.assign(static_cast<std::size_t>(settings.permutations), RoundResult{});
  // Counts by (round, fold), summed once every piece is in, in a fixed order.
  std::vector<std::vector<Scores>> repeat_folds(
      result.repeats.size(), std::vector<Scores>(static_cast<std::size_t>(folds)));
  std::vector<std::vector<Scores>> permutation_folds(
      result.permutations.size(), std::vector<Scores>(static_cast<std::size_t>(folds)));

  std::mutex progress;
  int done = 0;
  const int tasks = static_cast<int>(units.size());
  // A selection reads every value several times over: ranking, similarities, trials.
  const int width = pool.threads_for(
      static_cast<double>(selections) * samples * table.genes * 16.0 *
      (1.0 + static_cast<double>(settings.thresholds.size()) * settings.inner_folds));
  pool.run(
      tasks,
      [&](int index, int worker) {
        const Unit& unit = units[static_cast<std::size_t>(index)];
        FoldScratch& mine = scratch[static_cast<std::size_t>(worker)];
        const std::vector<int> labellings_here = labellings_of(unit.split);
        FoldBasis& basis = mine.basis;
        if (unit.fold < 0) {
          std::vector<int> all(n);
          for (int s = 0; s < samples; ++s) all[static_cast<std::size_t>(s)] = s;
          prepare_basis(table, {}, std::move(all), "", basis);
        } else {
          std::vector<int> held =
              members[static_cast<std::size_t>(unit.split)][static_cast<std::size_t>(unit.fold)];
          std::vector<int> training = all_but(samples, held);
          const std::string where =
              (unit.split == 0 ? "" : "repeat " + std::to_string(unit.split) + ", ") + "fold " +
              std::to_string(unit.fold + 1) + ": ";
          prepare_basis(table, std::move(held), std::move(training), where, basis);
          if (matrix.empty()) {
            basis.distance_rows.resize(basis.held.size() * n);
            full_distance_block(floats, samples, table.genes, basis.held,
                                basis.distance_rows.data(), mine.chunk);
          }
        }
        for (int i = unit.first; i < unit.first + unit.count; ++i) {
          const int l = labellings_here[static_cast<std::size_t>(i)];
          const Labelling& labelling = labellings[static_cast<std::size_t>(l)];
          if (unit.fold < 0) {
            WholeOutcome whole = run_whole(setup, basis, labelling, mine);
            if (l == 0) {
              result.whole = std::move(whole.selection);
              result.whole_moments = basis.moments;
              result.whole_relevant = std::move(whole.relevant);
              result.whole_mean = std::move(whole.mean);
              result.scores.relevant_all_samples = whole.relevant_correct;
              result.scores.mean_all_samples = whole.mean_correct;
            } else {
              Scores& scores = result.permutations[static_cast<std::size_t>(l - 1)].scores;
              scores.relevant_all_samples = whole.relevant_correct;
              scores.mean_all_samples = whole.mean_correct;
            }
            continue;
          }
          FoldOutcome outcome =
              run_fold(setup, basis, labelling, unit.fold,
                       settings.seed + static_cast<std::uint64_t>(unit.split), mine);
          const auto f = static_cast<std::size_t>(unit.fold);
          if (unit.split > 0) {
            const auto r = static_cast<std::size_t>(unit.split - 1);
            add_counts(outcome, labelling, repeat_folds[r][f]);
            result.repeats[r].tunings[f] = std::move(outcome.tuning);
          } else if (l > 0) {
            add_counts(outcome, labelling, permutation_folds[static_cast<std::size_t>(l - 1)][f]);
          } else {
            result.folds[f] = std::move(outcome);
          }
        }
        if (on_done) {
          std::lock_guard<std::mutex> lock(progress);
          on_done(++done, tasks);
        }
      },
      width);

  score_folds(result, classes);
  const auto sum_folds = [](const std::vector<Scores>& by_fold, Scores& into) {
    for (const Scores& fold : by_fold) {
      into.full += fold.full;
      into.relevant_inside += fold.relevant_inside;
      into.mean_inside += fold.mean_inside;
      into.relevant_tuned += fold.relevant_tuned;
      into.mean_tuned += fold.mean_tuned;
    }
  };
  for (std::size_t r = 0; r < result.repeats.size(); ++r) {
    Scores& scores = result.repeats[r].scores;
    sum_folds(repeat_folds[r], scores);
    // The selection on all samples is the same for every split.
    scores.relevant_all_samples = result.scores.relevant_all_samples;
    scores.mean_all_samples = result.scores.mean_all_samples;
  }
  for (std::size_t p = 0; p < result.permutations.size(); ++p)
    sum_folds(permutation_folds[p], result.permutations[p].scores);
  return result;
}

}  // namespace crossval
