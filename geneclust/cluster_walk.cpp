#include "geneclust/cluster_walk.hpp"

#include <algorithm>
#include <atomic>
#include <exception>

#include "geneclust/parallel_chunks.hpp"
#include "geneclust/similar_free_genes.hpp"
#include "geneclust/trial.hpp"

namespace geneclust {

namespace {

// A candidate's trial, or the failure that stopped it.
struct Outcome {
  Trial trial{};
  std::exception_ptr failure;
};

// Per-thread scratch of the trials.
struct TrialWorker {
  TrialScratch trial;
  ColumnScratch column;
  explicit TrialWorker(const SampleClasses& classes)
      : trial(classes), column(static_cast<std::size_t>(classes.samples)) {}
};

// The candidates of a cluster are tested a batch at a time against the current sum, in
// parallel, and the first decision in walk order (an acceptance, or a failure) is taken; the
// candidates after it are tested again against the new sum. Once a decision is known no
// candidate after it is begun. A batch starts at one task, whatever the thread count, and
// doubles while no decision comes, so what is tested ahead of the walk stays within a small
// factor of what the walk uses (a cluster often stops after a few candidates, at degree 1.0);
// each batch takes the threads its work pays for. A task holds tens of thousands of samples'
// trial sums, well beyond the cost of handing it to a thread, and at least a few candidates, so
// that each but its last has the next one's values fetched meanwhile.
constexpr int samples_per_task = 16384;
constexpr int least_candidates_per_task = 4;
constexpr int last_batch_tasks_per_thread = 64;
// Per sample of a trial: its two sums, their bounds and their counts, each about twice its
// count of operations, as the candidate's values mostly come from memory (measured).
constexpr double operations_per_sample = 8.0;

class ClusterGrower {
 public:
  ClusterGrower(const GeneColumns& columns, const SampleClasses& classes,
                std::span<gene_record> records, bool all_finite, double threshold,
                common::ThreadPool* pool)
      : columns_(columns),
        classes_(classes),
        records_(records),
        all_finite_(all_finite),
        threshold_(threshold),
        pool_(pool && pool->size() > 1 ? pool : nullptr),
        threads_(thread_count(pool_)),
        candidates_per_task_(
            std::max(least_candidates_per_task, samples_per_task / std::max(1, classes.samples))),
        workers_(static_cast<std::size_t>(threads_), TrialWorker(classes)),
        sum_(static_cast<std::size_t>(classes.samples)),
        column_scratch_(static_cast<std::size_t>(classes.samples)) {}

  // Grows cluster `number` led by the gene at `leader_position`; appends its mean to `means`.
  GeneCluster grow(int leader_position, int number, std::vector<double>& means) {
    gene_record& leader = records_[static_cast<std::size_t>(leader_position)];
    GeneCluster cluster;
    cluster.leader = leader.feature;
    cluster.leader_relevance = leader.relevance;
    leader.rank = number;
    const double* leader_values = columns_.column(leader.feature - 1, column_scratch_.data());
    std::copy_n(leader_values, sum_.size(), sum_.begin());
    double cluster_degree = leader.relevance;

    SimilarFreeGenes candidates(records_, leader_position, classes_, threshold_, pool_);
    const int first_batch = candidates_per_task_;
    const int last_batch = last_batch_tasks_per_thread * threads_ * candidates_per_task_;
    int batch = first_batch;
    int since_decision = 0;  // candidates tested since the last acceptance
    for (;;) {
      // No degree exceeds 1.0, so a cluster at 1.0 rejects every later candidate; with finite
      // values no trial can stop the run either, so the rest of the walk changes nothing.
      if (cluster_degree >= 1.0 && all_finite_) break;
      const std::span<const int> next = candidates.next(batch);
      if (next.empty()) break;
      const int decided = test(next, cluster.member_count() + 1, cluster_degree);
      if (decided == static_cast<int>(next.size())) {
        candidates.pass(decided);
        since_decision += decided;
        batch = std::min(2 * batch, last_batch);
        continue;
      }
      const Outcome& outcome = outcomes_[static_cast<std::size_t>(decided)];
      if (outcome.failure) std::rethrow_exception(outcome.failure);
      accept(records_[static_cast<std::size_t>(next[static_cast<std::size_t>(decided)])],
             outcome.trial, cluster);
      cluster_degree = outcome.trial.degree;
      candidates.pass(decided + 1);
      // The next acceptance is likely about as far off as this one was.
      since_decision += decided + 1;
      batch = std::clamp(since_decision, first_batch, last_batch);
      since_decision = 0;
    }

    const int member_count = cluster.member_count();
    leader.similarity = member_count;
    for (const double s : sum_) means.push_back(s / member_count);
    return cluster;
  }

 private:
  // Tests the candidates at `positions` in order until the first one that joins (its degree
  // is above `cluster_degree`) or fails, and returns its index (positions.size() for none);
  // outcomes_ holds the outcome of every candidate up to it.
  int test(std::span<const int> positions, int members, double cluster_degree) {
    const int count = static_cast<int>(positions.size());
    outcomes_.resize(positions.size());
    // Decides candidate i; true when it joins or fails.
    const auto decide = [&](int i, TrialWorker& scratch, const double* upcoming) {
      Outcome& outcome = outcomes_[static_cast<std::size_t>(i)];
      outcome.failure = nullptr;
      try {
        const gene_record& candidate = records_[static_cast<std::size_t>(positions[i])];
        const double* values = columns_.column(candidate.feature - 1, scratch.column.data());
        outcome.trial = best_trial(sum_.data(), values, members, classes_, scratch.trial, upcoming,
                                   cluster_degree);
        return outcome.trial.degree > cluster_degree;
      } catch (...) {
        outcome.failure = std::current_exception();
        return true;
      }
    };
    const auto upcoming = [&](int i) {
      return i < count ? columns_.stored_column(
                             records_[static_cast<std::size_t>(positions[i])].feature - 1)
                       : nullptr;
    };
    const auto in_turn = [&] {
      for (int i = 0; i < count; ++i)
        if (decide(i, workers_[0], upcoming(i + 1))) return i;
      return count;
    };
    if (!pool_) return in_turn();
    // The first decision known so far; a task after it has nothing left to decide. It only
    // falls, so every candidate before its final value has been tested.
    std::atomic<int> first_decided{count};
    const int per_task = candidates_per_task_;
    const int tasks = (count + per_task - 1) / per_task;
    const int threads = pool_->threads_for(operations_per_sample * classes_.samples * count);
    if (threads == 1) return in_turn();
    pool_->run(
        tasks,
        [&](int task, int worker) {
          const int begin = task * per_task;
          const int end = std::min(count, begin + per_task);
          TrialWorker& scratch = workers_[static_cast<std::size_t>(worker)];
          for (int i = begin; i < end; ++i) {
            if (i > first_decided.load(std::memory_order_relaxed)) return;
            if (!decide(i, scratch, i + 1 < end ? upcoming(i + 1) : nullptr)) continue;
            int known = first_decided.load(std::memory_order_relaxed);
            while (i < known && !first_decided.compare_exchange_weak(known, i)) {
            }
            return;
          }
        },
        threads);
    return first_decided.load();
  }

  void accept(gene_record& candidate, Trial trial, GeneCluster& cluster) {
    candidate.rank = -1;
    const double* values = columns_.column(candidate.feature - 1, column_scratch_.data());
    if (trial.sign > 0) {
      for (std::size_t s = 0; s < sum_.size(); ++s) sum_[s] = sum_[s] + values[s];
    } else {
      for (std::size_t s = 0; s < sum_.size(); ++s) sum_[s] = sum_[s] - values[s];
    }
    cluster.members.push_back({candidate.feature, trial.sign, trial.degree});
  }

  const GeneColumns& columns_;
  const SampleClasses& classes_;
  std::span<gene_record> records_;
  bool all_finite_;
  double threshold_;
  common::ThreadPool* pool_;  // null for one thread
  int threads_;
  int candidates_per_task_;
  std::vector<TrialWorker> workers_;
  std::vector<double> sum_;
  ColumnScratch column_scratch_;
  std::vector<Outcome> outcomes_;
};

}  // namespace

std::vector<GeneCluster> grow_clusters(const GeneColumns& columns, const SampleClasses& classes,
                                       std::span<gene_record> records, bool all_finite,
                                       double threshold, std::vector<double>& means,
                                       common::ThreadPool* pool) {
  ClusterGrower grower(columns, classes, records, all_finite, threshold, pool);
  std::vector<GeneCluster> clusters;
  means.clear();
  const int genes = static_cast<int>(records.size());
  for (int p = 0; p < genes && static_cast<int>(clusters.size()) < max_clusters; ++p) {
    const gene_record& leader = records[static_cast<std::size_t>(p)];
    if (leader.rank == -1 || leader.relevance == 0.0) continue;
    clusters.push_back(grower.grow(p, static_cast<int>(clusters.size()) + 1, means));
  }
  return clusters;
}

}  // namespace geneclust
