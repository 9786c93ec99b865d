#include "geneclust/cluster_walk.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>

#include "geneclust/parallel_chunks.hpp"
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

// A cluster's walk goes over the positions after its leader a round at a time. Each position
// is judged (free and similar enough to the leader: a candidate) when a round first reaches it,
// and each candidate is tried against the current sum; the first decision in walk order (an
// acceptance, or a failure) ends the round, and the next round begins after it. A similarity
// depends on the two genes alone and an acceptance frees no gene, so a judgement holds for the
// rest of the cluster; a trial after the decision is made again against the new sum.
//
// The positions of a round are handed out a task at a time in walk order, and a task stops at
// a decision before its own, so a round ends soon after its decision however long it is; only
// the tasks already begun go to waste. A round starts at one task and doubles while no decision
// comes; after one, it is about as long as the last stretch was (a cluster often stops after a
// few candidates, at degree 1.0). A task holds tens of thousands of samples' trial sums, and at
// least two positions: each candidate's trial fetches the next candidate's values, the next
// task's first at a task's last, and on tables of many samples the shortest tasks leave the
// least for the last thread to finish after a decision.
constexpr int samples_per_task = 16384;
constexpr int least_positions_per_task = 2;
constexpr int last_round_tasks_per_thread = 64;
// Per sample of a trial: its two sums, their bounds and their counts, each about twice its
// count of operations, as the candidate's values mostly come from memory (measured).
constexpr double operations_per_sample = 8.0;
// Per position judged: the AND of the two EPMs' words and their counts (a dozen cycles a word,
// the candidate's EPM mostly coming from memory), the square root and the record's fetching.
constexpr double operations_per_epm_word = 12.0;
constexpr double operations_per_judgement = 700.0;
// The pool's threads spin between the walk's rounds, so one takes a task within microseconds,
// not the tens a start or a wake-up through the kernel costs: a round pays for a thread at a
// small part of the work another phase needs.
constexpr double warm_thread_discount = 16.0;
// A round on threads is this many times the stretch expected of it, so that it seldom ends
// without a decision: ending at its decision, it costs no more for its length.
constexpr int long_round_factor = 4;
// EPMs fetched ahead of their judgement, and the words of each asked for at once.
constexpr int judged_ahead = 4;
constexpr std::size_t prefetched_epm_words = 64;

enum Verdict : std::uint8_t { unjudged = 0, passed_over = 1, candidate = 2 };

class ClusterGrower {
 public:
  ClusterGrower(const GeneColumns& columns, const SampleClasses& classes,
                std::span<gene_record> records, bool all_finite, double threshold,
                common::ThreadPool* pool, int positions_per_task)
      : columns_(columns),
        classes_(classes),
        records_(records),
        all_finite_(all_finite),
        threshold_(threshold),
        pool_(pool && pool->size() > 1 ? pool : nullptr),
        positions_per_task_(positions_per_task > 0
                                ? positions_per_task
                                : std::max(least_positions_per_task,
                                           samples_per_task / std::max(1, classes.samples))),
        workers_(static_cast<std::size_t>(thread_count(pool_)), TrialWorker(classes)),
        verdicts_(records.size(), unjudged),
        sum_(static_cast<std::size_t>(classes.samples)),
        column_scratch_(static_cast<std::size_t>(classes.samples)) {}

  // Grows cluster `number` led by the gene at `leader_position`; appends its mean to `means`.
  GeneCluster grow(int leader_position, int number, std::vector<double>& means) {
    gene_record& leader = records_[static_cast<std::size_t>(leader_position)];
    GeneCluster cluster;
    cluster.leader = leader.feature;
    cluster.leader_relevance = leader.relevance;
    leader.rank = number;
    leader_ = &leader;
    const double* leader_values = columns_.column(leader.feature - 1, column_scratch_.data());
    std::copy_n(leader_values, sum_.size(), sum_.begin());
    double cluster_degree = leader.relevance;
    // The judgements of the last cluster do not hold for this one.
    if (judged_to_ > leader_position + 1)
      std::fill(verdicts_.begin() + leader_position + 1, verdicts_.begin() + judged_to_, unjudged);
    judged_to_ = leader_position + 1;

    const int genes = static_cast<int>(records_.size());
    const int first_round = positions_per_task_;
    const int last_round = last_round_tasks_per_thread * thread_count(pool_) * positions_per_task_;
    int round = first_round;
    int from = leader_position + 1;
    int since_decision = 0;  // positions walked since the last acceptance
    // No degree exceeds 1.0, so a cluster at 1.0 rejects every later candidate; with finite
    // values no trial can stop the run either, so the rest of the walk changes nothing.
    while (from < genes && !(cluster_degree >= 1.0 && all_finite_)) {
      // The threads are those the expected stretch pays for. Alone, a thread judges a round's
      // positions before it tries them, so its round is the stretch expected.
      const int threads =
          pool_ ? pool_->threads_for(warm_thread_discount * round * position_operations()) : 1;
      const int length = threads > 1 ? long_round_factor * round : round;
      const int to =
          static_cast<int>(std::min<long long>(genes, static_cast<long long>(from) + length));
      const int decided = walk_round(from, to, threads, cluster.member_count() + 1, cluster_degree);
      judged_to_ = std::max(judged_to_, to);
      if (decided == to) {
        since_decision += to - from;
        from = to;
        round = std::min(2 * round, last_round);
        continue;
      }
      const Outcome& outcome = outcomes_[static_cast<std::size_t>(decided - from)];
      if (outcome.failure) std::rethrow_exception(outcome.failure);
      accept(records_[static_cast<std::size_t>(decided)], outcome.trial, cluster);
      cluster_degree = outcome.trial.degree;
      // The next acceptance is likely about as far off as this one was.
      since_decision += decided + 1 - from;
      round = std::clamp(since_decision, first_round, last_round);
      since_decision = 0;
      from = decided + 1;
    }

    const int member_count = cluster.member_count();
    leader.similarity = member_count;
    for (const double s : sum_) means.push_back(s / member_count);
    return cluster;
  }

 private:
  // Walks the positions [from, to) in order until the first candidate that joins (its degree
  // is above `cluster_degree`) or fails, and returns its position (`to` for none); outcomes_
  // holds, by position less `from`, the outcome of every candidate up to it.
  int walk_round(int from, int to, int threads, int members, double cluster_degree) {
    const int count = to - from;
    outcomes_.resize(static_cast<std::size_t>(count));
    const int per_task = positions_per_task_;
    const int tasks = (count + per_task - 1) / per_task;
    // The first decision known so far, less `from`; a task after it has nothing left to decide.
    // It only falls, so every candidate before its final value has been tried.
    std::atomic<int> first_decided{count};
    // Walks the positions from + [begin, end) on one thread.
    const auto walk = [&](int begin, int end, int worker) {
      if (begin > first_decided.load(std::memory_order_relaxed)) return;
      judge(from + begin, from + end);
      TrialWorker& scratch = workers_[static_cast<std::size_t>(worker)];
      int next = next_candidate(from + begin, from + end);
      while (next < from + end) {
        const int i = next - from;
        if (i > first_decided.load(std::memory_order_relaxed)) return;
        next = next_candidate(next + 1, from + end);
        if (decide(i, from + i, members, cluster_degree, scratch, values_of(next, from + end))) {
          record_decision(first_decided, i);
          return;
        }
      }
    };
    if (threads == 1 || tasks == 1) {
      walk(0, count, 0);
    } else {
      // Each thread takes the round's tasks in turn; at the last candidate of one it takes its
      // next, so that the trial fetches that one's first candidate meanwhile.
      std::atomic<int> next_task{0};
      const auto take = [&] { return next_task.fetch_add(1, std::memory_order_relaxed); };
      const auto bounds = [&](int task) {
        return std::pair{task * per_task, std::min(count, (task + 1) * per_task)};
      };
      pool_->run(
          threads,
          [&](int, int worker) {
            TrialWorker& scratch = workers_[static_cast<std::size_t>(worker)];
            for (int task = take(); task < tasks;) {
              const auto [begin, end] = bounds(task);
              if (begin > first_decided.load(std::memory_order_relaxed)) return;
              judge(from + begin, from + end);
              int following = -1;
              int next = next_candidate(from + begin, from + end);
              while (next < from + end) {
                const int i = next - from;
                if (i > first_decided.load(std::memory_order_relaxed)) return;
                next = next_candidate(next + 1, from + end);
                const double* upcoming = values_of(next, from + end);
                if (next == from + end && (following = take()) < tasks) {
                  const auto [later, later_end] = bounds(following);
                  if (later <= first_decided.load(std::memory_order_relaxed)) {
                    judge(from + later, from + later_end);
                    upcoming =
                        values_of(next_candidate(from + later, from + later_end), from + later_end);
                  }
                }
                if (decide(i, from + i, members, cluster_degree, scratch, upcoming)) {
                  record_decision(first_decided, i);
                  return;
                }
              }
              task = following >= 0 ? following : take();
            }
          },
          threads);
    }
    return from + first_decided.load();
  }

  // Judges the positions [begin, end) not yet judged in this cluster.
  void judge(int begin, int end) {
    const gene_record& leader = *leader_;
    const std::size_t prefetched = std::min(classes_.epm_words(), prefetched_epm_words);
    for (int p = begin; p < end; ++p) {
      // The EPM of a later position is asked for now, so that its first lines arrive while
      // this one is judged (the rest follow in sequence).
      if (p + judged_ahead < end) {
        const std::uint64_t* later = records_[static_cast<std::size_t>(p + judged_ahead)].epm;
        for (std::size_t line = 0; line < prefetched; line += 8) __builtin_prefetch(later + line);
      }
      std::uint8_t& verdict = verdicts_[static_cast<std::size_t>(p)];
      if (verdict != unjudged) continue;
      // A taken gene cannot join, so its similarity would change nothing. No similarity can
      // fail: each gene's EPM holds every sample in its own class's row (the ranking stopped
      // on any NaN), and so then does every resultant.
      const gene_record& gene = records_[static_cast<std::size_t>(p)];
      verdict =
          gene.rank != -1 && calculate_similarity(leader.epm, gene.epm, classes_, leader.relevance,
                                                  gene.relevance) > threshold_
              ? candidate
              : passed_over;
    }
  }

  // The stored values of the candidate at `position`, none at `end`.
  const double* values_of(int position, int end) const {
    return position < end
               ? columns_.stored_column(records_[static_cast<std::size_t>(position)].feature - 1)
               : nullptr;
  }

  // Lowers `first_decided` to `i` unless a decision before it is known.
  static void record_decision(std::atomic<int>& first_decided, int i) {
    int known = first_decided.load(std::memory_order_relaxed);
    while (i < known && !first_decided.compare_exchange_weak(known, i)) {
    }
  }

  // The first candidate in [begin, end) (judged), or end.
  int next_candidate(int begin, int end) const {
    while (begin < end && verdicts_[static_cast<std::size_t>(begin)] != candidate) ++begin;
    return begin;
  }

  // Tries the candidate at `position` (outcome i); true when it joins or fails.
  bool decide(int i, int position, int members, double cluster_degree, TrialWorker& scratch,
              const double* upcoming) {
    Outcome& outcome = outcomes_[static_cast<std::size_t>(i)];
    outcome.failure = nullptr;
    try {
      const gene_record& gene = records_[static_cast<std::size_t>(position)];
      const double* values = columns_.column(gene.feature - 1, scratch.column.data());
      outcome.trial = best_trial(sum_.data(), values, members, classes_, scratch.trial, upcoming,
                                 cluster_degree);
      return outcome.trial.degree > cluster_degree;
    } catch (...) {
      outcome.failure = std::current_exception();
      return true;
    }
  }

  // The work of a position of a round, as though every position held a candidate.
  double position_operations() const {
    return operations_per_sample * classes_.samples +
           operations_per_epm_word * static_cast<double>(classes_.epm_words()) +
           operations_per_judgement;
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
  int positions_per_task_;
  std::vector<TrialWorker> workers_;
  const gene_record* leader_ = nullptr;
  // Per position: whether it holds a candidate of the cluster growing, once judged.
  std::vector<std::uint8_t> verdicts_;
  int judged_to_ = 0;  // no position from here on has been judged
  std::vector<double> sum_;
  ColumnScratch column_scratch_;
  std::vector<Outcome> outcomes_;
};

}  // namespace

std::vector<GeneCluster> grow_clusters(const GeneColumns& columns, const SampleClasses& classes,
                                       std::span<gene_record> records, bool all_finite,
                                       double threshold, std::vector<double>& means,
                                       common::ThreadPool* pool, int positions_per_task) {
  ClusterGrower grower(columns, classes, records, all_finite, threshold, pool, positions_per_task);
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
