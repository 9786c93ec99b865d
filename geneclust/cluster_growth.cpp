/*
 * Grows clusters greedily over the ranked genes. Each free gene with nonzero relevance leads a
 * cluster, and later genes similar enough to it are tried both added to and subtracted from the
 * running sum. A candidate joins only when the better of the two trial means raises the cluster's
 * degree, so the degree climbs strictly and the outcome depends on record order. A rank of -1
 * marks a joined gene and keeps it out of all later clusters. Files and trace are written as the
 * walk goes.
 */
#include "geneclust/cluster_growth.hpp"

#include <algorithm>
#include <string>

namespace geneclust {

namespace {

// The degree of a trial mean: -1 when its values are all equal, else the dependency degree
// of its EPM.
double trial_degree(const double* trial, const SampleClasses& classes,
                    std::span<ClassInterval> intervals) {
  // This call has to come first, as the degree below is computed from the intervals it is handed
  // here.
  const ValueRange range = class_intervals(trial, classes, intervals);
  // A flat mean gets -1, below the degree of any usable trial, so it loses to the other sign.
  if (range.least == range.greatest) return -1.0;
  return interval_dependency_degree(trial, classes, intervals);
}

// One "finercluster.txt" line: the cluster number, then each value as "%lf\t", negated when
// `negate` (so a zero shows as -0.000000).
void write_member_line(common::TextWriter& out, int cluster, const double* values, int samples,
                       bool negate) {
  out.integer(cluster);
  out.text("\t");
  for (int s = 0; s < samples; ++s) {
    out.fixed(negate ? -values[s] : values[s]);
    out.text("\t");
  }
  out.text("\n");
}

}  // namespace

ClusterSet grow_clusters(const common::RowMatrix<double>& by_gene, const SampleClasses& classes,
                         std::span<gene_record> records, bool all_finite, double threshold,
                         common::TextWriter& console) {
  const int n_samples = classes.samples;
  const auto samples = static_cast<std::size_t>(n_samples);
  const int genes = static_cast<int>(records.size());

  ClusterSet set;
  set.leaders.assign(max_clusters, 0);
  set.representative = common::realarray_allocation(max_clusters, n_samples);
  std::vector<double> plus_mean(samples);
  std::vector<double> minus_mean(samples);
  std::vector<ClassInterval> intervals(static_cast<std::size_t>(classes.classes));

  auto finer = common::TextWriter::create("finercluster.txt");
  finer.text("Name\t");
  for (int s = 1; s <= n_samples; ++s) {
    finer.integer(s);
    finer.text("\t");
  }
  finer.text("\n");

  int cluster_count = 0;
  for (int p = 0; p < genes && cluster_count < max_clusters; ++p) {
    gene_record& leader = records[static_cast<std::size_t>(p)];
    // A gene passed over for zero relevance is not seen again, since later clusters look only at
    // positions after their own leader.
    if (leader.rank == -1 || leader.relevance == 0.0) continue;

    const int cluster = cluster_count + 1;
    leader.rank = cluster;
    console.text("\nRank::");
    console.integer(cluster);
    console.text("\t");

    // The representative row doubles as the running sum and becomes a mean only after the last
    // candidate.
    double* sum = set.representative[cluster - 1];
    // Features count from 1, while matrix rows and the numbers in the cluster files count from 0.
    const double* leader_values = by_gene[leader.feature - 1];
    std::copy_n(leader_values, samples, sum);
    write_member_line(finer, cluster, leader_values, n_samples, false);
    int member_count = 1;
    double cluster_degree = leader.relevance;
    auto cluster_file = common::TextWriter::create("Cluster-" + std::to_string(cluster));
    cluster_file.integer(leader.feature - 1);
    cluster_file.text(" 1");

    for (int q = p + 1; q < genes; ++q) {
      // No degree exceeds 1.0, so a cluster at 1.0 rejects every later candidate; with finite
      // values no trial can stop the run either, so the rest of the walk changes nothing.
      if (cluster_degree >= 1.0 && all_finite) break;
      gene_record& candidate = records[static_cast<std::size_t>(q)];
      // A taken gene cannot join, so its similarity would change nothing.
      if (candidate.rank == -1) continue;
      const double similarity = calculate_similarity(leader.epm, candidate.epm, classes,
                                                     leader.relevance, candidate.relevance);
      // Written as a negation so that a NaN similarity is rejected too.
      if (!(similarity > threshold)) continue;

      // The count includes the candidate during its trial and is taken back on rejection. With a
      // leader value of 2 and a candidate value of 4, the trial means are (4 + 2) / 2 = 3 and (2 -
      // 4) / 2 = -1.
      ++member_count;
      const double count = member_count;
      const double* values = by_gene[candidate.feature - 1];
      for (std::size_t s = 0; s < samples; ++s) plus_mean[s] = (values[s] + sum[s]) / count;
      const double plus_degree = trial_degree(plus_mean.data(), classes, intervals);
      for (std::size_t s = 0; s < samples; ++s) minus_mean[s] = (sum[s] - values[s]) / count;
      const double minus_degree = trial_degree(minus_mean.data(), classes, intervals);
      const double best_degree = plus_degree > minus_degree ? plus_degree : minus_degree;
      // An equal degree is not enough: at 0.8, a candidate reaching 0.8 is turned away and the sum
      // stays as it was.
      if (!(best_degree > cluster_degree)) {
        --member_count;
        continue;
      }

      candidate.rank = -1;
      // When both signs give the same degree this is true, so a tie adds the gene.
      const bool plus = best_degree == plus_degree;
      if (plus) {
        for (std::size_t s = 0; s < samples; ++s) sum[s] = sum[s] + values[s];
      } else {
        for (std::size_t s = 0; s < samples; ++s) sum[s] = sum[s] - values[s];
      }
      write_member_line(finer, cluster, values, n_samples, !plus);
      cluster_file.text("\n");
      cluster_file.integer(candidate.feature - 1);
      cluster_file.text(plus ? " 1" : " -1");
      console.text("\n");
      console.fixed(leader.relevance);
      console.text("\t");
      // Prints the degree before this join, so cluster_degree must not be updated until the line
      // is out.
      console.fixed(cluster_degree);
      console.text("\t");
      console.fixed(best_degree);
      cluster_degree = best_degree;
    }

    cluster_file.close();
    leader.similarity = member_count;
    // Subtracted members count as well: a sum of 9 from three members gives 3, whatever their
    // signs.
    for (std::size_t s = 0; s < samples; ++s) sum[s] = sum[s] / member_count;
    set.leaders[static_cast<std::size_t>(cluster - 1)] = leader.feature;
    cluster_count = cluster;
  }
  finer.close();
  set.cluster_count = cluster_count;
  return set;
}

}  // namespace geneclust
