#include "crossval/cross_validation.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "common/table/row_matrix.hpp"
#include "crossval/cv_plan.hpp"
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
  whole.selection =
      select_on(basis, labelling.labels, setup.threshold, setup.pool, scratch.grouped);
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

}  // namespace

void score_folds(CvResult& result, const common::ClassSymbols<int>& classes) {
  Scores& scores = result.scores;
  scores.full = scores.relevant_inside = scores.mean_inside = 0;
  scores.relevant_tuned = scores.mean_tuned = 0;
  Labelling labelling;
  labelling.classes = classes;
  for (const FoldOutcome& fold : result.folds) add_counts(fold, labelling, scores);
}

namespace {

// One cross-validation as it runs: what it shares, where each unit's outcome goes, and the
// counts of the further rounds by fold, summed once every unit is in.
class Run {
 public:
  Run(const common::SampleTable<double>& table, const InputFloats& floats,
      const common::ClassSymbols<int>& classes, const CvSettings& settings, const Plan& plan,
      common::ThreadPool& pool, std::span<const float> matrix, CvResult& result)
      : table_(table),
        floats_(floats),
        classes_(classes),
        settings_(settings),
        plan_(plan),
        setup_{&table, &floats, settings.threshold, settings.thresholds, settings.inner_folds,
               matrix, &pool},
        result_(result) {
    const auto folds = static_cast<std::size_t>(settings.folds);
    members_.resize(static_cast<std::size_t>(settings.repeats));
    for (int r : plan.splits)
      members_[static_cast<std::size_t>(r)] =
          fold_members(r == 0 ? result.fold_of_sample
                              : assign_folds(classes.sample_class, settings.folds,
                                             settings.seed + static_cast<std::uint64_t>(r)),
                       settings.folds);
    result.folds.resize(folds);
    result.repeats.assign(static_cast<std::size_t>(settings.repeats - 1), RoundResult{});
    for (RoundResult& repeat : result.repeats) repeat.tunings.resize(folds);
    result.permutations.assign(static_cast<std::size_t>(settings.permutations), RoundResult{});
    repeat_folds_.assign(result.repeats.size(), std::vector<Scores>(folds));
    permutation_folds_.assign(result.permutations.size(), std::vector<Scores>(folds));
    share_first_split_moments(pool);
  }

  // Runs unit `index` with the scratch of `worker`.
  void run_unit(int index, FoldScratch& scratch) {
    const Unit& unit = plan_.units[static_cast<std::size_t>(index)];
    const std::vector<int> labellings = plan_.labellings_of(unit.split);
    const FoldBasis& basis = basis_of(unit, scratch);
    for (int i = unit.first; i < unit.first + unit.count; ++i) {
      const int l = labellings[static_cast<std::size_t>(i)];
      const Labelling labelling = labelling_of_run(l);
      if (unit.fold < 0)
        record_whole(run_whole(setup_, basis, labelling, scratch), basis, l);
      else
        record_fold(run_fold(setup_, basis, labelling, unit.fold,
                             settings_.seed + static_cast<std::uint64_t>(unit.split), scratch),
                    labelling, unit, l);
    }
  }

  // The scores of the further rounds, from their folds'.
  void sum_rounds() {
    const auto sum_folds = [](const std::vector<Scores>& by_fold, Scores& into) {
      for (const Scores& fold : by_fold) {
        into.full += fold.full;
        into.relevant_inside += fold.relevant_inside;
        into.mean_inside += fold.mean_inside;
        into.relevant_tuned += fold.relevant_tuned;
        into.mean_tuned += fold.mean_tuned;
      }
    };
    for (std::size_t r = 0; r < result_.repeats.size(); ++r) {
      Scores& scores = result_.repeats[r].scores;
      sum_folds(repeat_folds_[r], scores);
      // The selection on all samples is the same for every split.
      scores.relevant_all_samples = result_.scores.relevant_all_samples;
      scores.mean_all_samples = result_.scores.mean_all_samples;
    }
    for (std::size_t p = 0; p < result_.permutations.size(); ++p)
      sum_folds(permutation_folds_[p], result_.permutations[p].scores);
  }

 private:
  // The table's own labels (0), or permutation `l`, made when needed: a few thousand
  // permutations need not all be held at once.
  Labelling labelling_of_run(int l) const {
    if (l == 0) return Labelling{table_.labels, classes_};
    return labelling_of(
        permuted_labels(table_.labels, result_.fold_of_sample, settings_.folds, settings_.seed, l));
  }

  // The first split's training samples of each fold it runs, and all samples when the
  // selection on them runs, have their moments taken in one pass over the table beforehand
  // when there are two or more such sets.
  void share_first_split_moments(common::ThreadPool& pool) {
    std::vector<std::vector<int>> sets;
    std::vector<int> fold_of_set;  // -1: all samples
    const int samples = table_.samples;
    if (!plan_.splits.empty() && plan_.splits.front() == 0)
      for (int f = 0; f < settings_.folds; ++f)
        if (!plan_.one_fold || *plan_.one_fold == f) {
          sets.push_back(all_but(samples, members_[0][static_cast<std::size_t>(f)]));
          fold_of_set.push_back(f);
        }
    if (plan_.whole) {
      sets.push_back(all_samples());
      fold_of_set.push_back(-1);
    }
    if (sets.size() < 2) return;
    std::vector<std::vector<geneclust::GeneMoments>> moments = moments_of_sets(table_, sets, pool);
    first_split_moments_.resize(static_cast<std::size_t>(settings_.folds) + 1);
    for (std::size_t i = 0; i < sets.size(); ++i)
      first_split_moments_[moments_place(fold_of_set[i])] = std::move(moments[i]);
  }

  // Where fold f's shared moments go (-1: all samples', after the folds').
  std::size_t moments_place(int fold) const {
    return static_cast<std::size_t>(fold < 0 ? settings_.folds : fold);
  }

  std::vector<int> all_samples() const {
    std::vector<int> all(static_cast<std::size_t>(table_.samples));
    for (int s = 0; s < table_.samples; ++s) all[static_cast<std::size_t>(s)] = s;
    return all;
  }

  // The moments shared beforehand for the unit's training samples, or null.
  const std::vector<geneclust::GeneMoments>* shared_moments(const Unit& unit) const {
    if (unit.split != 0 || first_split_moments_.empty()) return nullptr;
    const auto& moments = first_split_moments_[moments_place(unit.fold)];
    return moments.empty() ? nullptr : &moments;
  }

  // The unit's basis, in the storage of the scratch's.
  const FoldBasis& basis_of(const Unit& unit, FoldScratch& scratch) const {
    const int samples = table_.samples;
    FoldBasis& basis = scratch.basis;
    if (unit.fold < 0) {
      prepare_basis(table_, {}, all_samples(), "", basis, shared_moments(unit));
      return basis;
    }
    std::vector<int> held =
        members_[static_cast<std::size_t>(unit.split)][static_cast<std::size_t>(unit.fold)];
    std::vector<int> training = all_but(samples, held);
    const std::string where =
        (unit.split == 0 ? "" : "repeat " + std::to_string(unit.split) + ", ") + "fold " +
        std::to_string(unit.fold + 1) + ": ";
    prepare_basis(table_, std::move(held), std::move(training), where, basis, shared_moments(unit));
    if (setup_.full_distances.empty()) {
      basis.distance_rows.resize(basis.held.size() * static_cast<std::size_t>(samples));
      full_distance_block(floats_, samples, table_.genes, basis.held, basis.distance_rows.data(),
                          scratch.chunk);
    }
    return basis;
  }

  void record_whole(WholeOutcome whole, const FoldBasis& basis, int l) {
    Scores& scores =
        l == 0 ? result_.scores : result_.permutations[static_cast<std::size_t>(l - 1)].scores;
    scores.relevant_all_samples = whole.relevant_correct;
    scores.mean_all_samples = whole.mean_correct;
    if (l != 0) return;
    result_.whole = std::move(whole.selection);
    result_.whole_moments = basis.moments;
    result_.whole_relevant = std::move(whole.relevant);
    result_.whole_mean = std::move(whole.mean);
  }

  void record_fold(FoldOutcome outcome, const Labelling& labelling, const Unit& unit, int l) {
    const auto f = static_cast<std::size_t>(unit.fold);
    if (unit.split > 0) {
      const auto r = static_cast<std::size_t>(unit.split - 1);
      add_counts(outcome, labelling, repeat_folds_[r][f]);
      result_.repeats[r].tunings[f] = std::move(outcome.tuning);
    } else if (l > 0) {
      add_counts(outcome, labelling, permutation_folds_[static_cast<std::size_t>(l - 1)][f]);
    } else {
      result_.folds[f] = std::move(outcome);
    }
  }

  const common::SampleTable<double>& table_;
  const InputFloats& floats_;
  const common::ClassSymbols<int>& classes_;
  const CvSettings& settings_;
  const Plan& plan_;
  const CvSetup setup_;
  CvResult& result_;
  std::vector<std::vector<std::vector<int>>> members_;  // by split, fold: its samples
  std::vector<std::vector<Scores>> repeat_folds_, permutation_folds_;  // by round, fold
  // The first split's training moments by fold, all samples' last; empty where not shared.
  std::vector<std::vector<geneclust::GeneMoments>> first_split_moments_;
};

}  // namespace

CvResult cross_validate(const common::SampleTable<double>& table, const InputFloats& floats,
                        const common::ClassSymbols<int>& classes, const CvSettings& settings,
                        common::ThreadPool& pool, const std::function<void(int, int)>& on_done,
                        std::optional<CvPart> only) {
  const auto n = static_cast<std::size_t>(table.samples);
  const Plan plan = plan_of(settings, only, pool.size());
  CvResult result;
  result.fold_of_sample = assign_folds(classes.sample_class, settings.folds, settings.seed);

  std::vector<FoldScratch> scratch(static_cast<std::size_t>(pool.size()));
  std::vector<float> matrix;
  // A single fold's job computes its own rows: the matrix would cost more than the fold.
  if (!(only && only->kind == CvPart::Kind::fold) &&
      n * n * sizeof(float) <= full_matrix_budget_bytes)
    matrix = full_distance_matrix(floats, table.samples, table.genes, pool);

  Run run(table, floats, classes, settings, plan, pool, matrix, result);
  std::mutex progress;
  int done = 0;
  const int tasks = static_cast<int>(plan.units.size());
  // A selection reads every value several times over: ranking, similarities, trials.
  const int width = pool.threads_for(
      static_cast<double>(plan.selections) * table.samples * table.genes * 16.0 *
      (1.0 + static_cast<double>(settings.thresholds.size()) * settings.inner_folds));
  pool.run(
      tasks,
      [&](int index, int worker) {
        run.run_unit(index, scratch[static_cast<std::size_t>(worker)]);
        if (on_done) {
          std::lock_guard<std::mutex> lock(progress);
          on_done(++done, tasks);
        }
      },
      width);
  score_folds(result, classes);
  run.sum_rounds();
  return result;
}

}  // namespace crossval
