#include "r_results.hpp"

#include <cstddef>

namespace geneclust_r {

Rcpp::List selection_to_r(const geneclust::Selection& selection, int genes) {
  Rcpp::NumericVector relevance(genes);
  Rcpp::IntegerVector rank(genes);
  Rcpp::IntegerVector ranking(static_cast<R_xlen_t>(selection.ranking.size()));
  for (std::size_t position = 0; position < selection.ranking.size(); ++position) {
    const geneclust::RankedGene& gene = selection.ranking[position];
    relevance[gene.feature - 1] = gene.relevance;
    rank[gene.feature - 1] = static_cast<int>(position) + 1;
    ranking[static_cast<R_xlen_t>(position)] = gene.feature;
  }

  R_xlen_t rows = 0;
  for (const geneclust::GeneCluster& cluster : selection.clusters) rows += cluster.member_count();
  Rcpp::IntegerVector number(rows), leader(rows), member(rows), sign(rows);
  Rcpp::NumericVector degree(rows);
  R_xlen_t row = 0;
  for (std::size_t n = 0; n < selection.clusters.size(); ++n) {
    const geneclust::GeneCluster& cluster = selection.clusters[n];
    const auto add = [&](int feature, int feature_sign, double reached) {
      number[row] = static_cast<int>(n) + 1;
      leader[row] = cluster.leader;
      member[row] = feature;
      sign[row] = feature_sign;
      degree[row] = reached;
      ++row;
    };
    add(cluster.leader, 1, cluster.leader_relevance);
    for (const geneclust::ClusterMember& m : cluster.members) add(m.feature, m.sign, m.degree);
  }

  const int count = selection.cluster_count();
  const int samples = selection.samples;
  Rcpp::NumericMatrix means(count, samples);
  for (int n = 0; n < count; ++n) {
    const double* mean = selection.mean_gene(n);
    for (int s = 0; s < samples; ++s) means(n, s) = mean[s];
  }
  return Rcpp::List::create(
      Rcpp::Named("relevance") = relevance, Rcpp::Named("rank") = rank,
      Rcpp::Named("ranking") = ranking,
      Rcpp::Named("clusters") = Rcpp::List::create(
          Rcpp::Named("cluster") = number, Rcpp::Named("leader") = leader,
          Rcpp::Named("member") = member, Rcpp::Named("sign") = sign,
          Rcpp::Named("degree") = degree),
      Rcpp::Named("means") = means);
}

}  // namespace geneclust_r
