/*
 * Groups genes greedily around leaders. Each gene is scored alone and ranked by that relevance;
 * then the best gene still free leads a cluster, and lower-ranked genes similar to it join, added
 * or subtracted, if they raise the degree of the cluster's mean. A gene that has joined can
 * neither lead nor join again.
 */
#include "tests/geneclust/plain_walk.hpp"

#include "common/table/row_matrix.hpp"
#include "tests/geneclust/plain_rough_set.hpp"

namespace plain {

namespace {

double trial_degree(const std::vector<double>& mean, std::span<const int> labels, int C, int N) {
  double least = mean[0];
  double greatest = mean[0];
  for (int s = 1; s < N; ++s) {
    if (mean[static_cast<std::size_t>(s)] < least) least = mean[static_cast<std::size_t>(s)];
    if (mean[static_cast<std::size_t>(s)] > greatest) greatest = mean[static_cast<std::size_t>(s)];
  }
  // The -1 lies below every real degree, which is within 0 to 1, so a constant mean cannot win
  // against a usable one. A NaN in sample 0 fails this equality and goes on to the partition,
  // where the fault is raised.
  if (least == greatest) return -1.0;
  auto epm = common::intarray_allocation(C, N);
  generate_equivalence_partition(mean.data(), epm, C, N, labels);
  return dependency_degree(epm, C, N);
}

}  // namespace

Trial best_trial(const double* sum, const double* candidate, int members,
                 std::span<const int> labels, int C, int N) {
  std::vector<double> mean(static_cast<std::size_t>(N));
  for (int s = 0; s < N; ++s)
    mean[static_cast<std::size_t>(s)] = (candidate[s] + sum[s]) / static_cast<double>(members);
  const double plus_degree = trial_degree(mean, labels, C, N);
  for (int s = 0; s < N; ++s)
    mean[static_cast<std::size_t>(s)] = (sum[s] - candidate[s]) / static_cast<double>(members);
  const double minus_degree = trial_degree(mean, labels, C, N);
  const double best = plus_degree > minus_degree ? plus_degree : minus_degree;
  // Comparing with the plus degree settles ties as plus. If both means are constant the result is
  // degree -1 with sign 1, which select_genes rejects because a cluster's degree starts above 0.
  return {best, best == plus_degree ? 1 : -1};
}

Selection select_genes(const std::vector<std::vector<double>>& genes, std::span<const int> labels,
                       int C, double threshold) {
  const int M = static_cast<int>(genes.size());
  const int N = static_cast<int>(labels.size());
  std::vector<common::RowMatrix<int>> epm;
  for (int g = 0; g < M; ++g) {
    epm.push_back(common::intarray_allocation(C, N));
    generate_equivalence_partition(genes[static_cast<std::size_t>(g)].data(), epm.back(), C, N,
                                   labels);
  }
  std::vector<double> relevance;
  for (int g = 0; g < M; ++g)
    relevance.push_back(dependency_degree(epm[static_cast<std::size_t>(g)], C, N));

  Selection selection;
  std::vector<int> placed(static_cast<std::size_t>(M), 0);
  for (int p = 0; p < M; ++p) {
    // Any degree beats -1, so every pass finds a gene. The strict comparison keeps the lowest
    // column on ties.
    double best = -1.0;
    int chosen = -1;
    for (int g = 0; g < M; ++g) {
      if (placed[static_cast<std::size_t>(g)] == 0 &&
          relevance[static_cast<std::size_t>(g)] > best) {
        best = relevance[static_cast<std::size_t>(g)];
        chosen = g;
      }
    }
    placed[static_cast<std::size_t>(chosen)] = 1;
    selection.ranking.push_back(chosen + 1);
    selection.relevance.push_back(best);
  }

  // 0 is free, -1 is absorbed as a member, and a positive value is the number of the cluster it
  // leads.
  std::vector<int> rank(static_cast<std::size_t>(M), 0);  // by ranking position
  std::vector<double> sum(static_cast<std::size_t>(N));
  for (int p = 0; p < M && selection.clusters.size() < 50; ++p) {
    const auto at = static_cast<std::size_t>(p);
    if (rank[at] == -1 || selection.relevance[at] == 0.0) continue;
    rank[at] = static_cast<int>(selection.clusters.size()) + 1;
    const int leader = selection.ranking[at] - 1;
    Cluster cluster{leader + 1, {}};
    sum = genes[static_cast<std::size_t>(leader)];
    int member_count = 1;
    double cluster_degree = selection.relevance[at];
    for (int q = p + 1; q < M; ++q) {
      const auto cq = static_cast<std::size_t>(q);
      const int candidate = selection.ranking[cq] - 1;
      const double similarity = calculate_similarity(
          epm[static_cast<std::size_t>(leader)], epm[static_cast<std::size_t>(candidate)], C, N,
          selection.relevance[at], selection.relevance[cq]);
      // Similarity is taken against the leader alone, not the growing mean, and must exceed the
      // threshold; equality is not enough.
      if (!(similarity > threshold) || rank[cq] == -1) continue;
      const std::vector<double>& values = genes[static_cast<std::size_t>(candidate)];
      const Trial trial = best_trial(sum.data(), values.data(), member_count + 1, labels, C, N);
      if (!(trial.degree > cluster_degree)) continue;
      ++member_count;
      rank[cq] = -1;
      for (int s = 0; s < N; ++s) {
        const auto k = static_cast<std::size_t>(s);
        // The sum holds signed values, undivided, so the next trial can extend it. A leader value
        // of 2 with a member value of 4 taken as minus leaves -2, a mean of -1 over two genes.
        sum[k] = trial.sign > 0 ? sum[k] + values[k] : sum[k] - values[k];
      }
      cluster.members.push_back({candidate + 1, trial.sign, trial.degree});
      cluster_degree = trial.degree;
    }
    for (int s = 0; s < N; ++s)
      selection.means.push_back(sum[static_cast<std::size_t>(s)] / member_count);
    selection.clusters.push_back(cluster);
  }
  return selection;
}

}  // namespace plain
