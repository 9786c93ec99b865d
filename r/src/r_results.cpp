/*
 * Turns selections and cross-validation results into nested R lists. Each table is built as
 * parallel vectors of equal length, one per column, sized before they are filled. Gene, class,
 * fold and cluster numbers are raised by one on the way, while counts, signs and degrees pass
 * unchanged. A cross-validation result also carries the selection on all samples, converted by the
 * same function that serves a selection alone.
 */
#include "r_results.hpp"

#include <cstddef>

namespace geneclust_r {
namespace {

// Works on a new vector, so the C++ result keeps its numbering from 0. An empty input gives an
// integer vector of length 0.
Rcpp::IntegerVector plus_one(const std::vector<int>& numbers) {
  Rcpp::IntegerVector out(static_cast<R_xlen_t>(numbers.size()));
  for (std::size_t i = 0; i < numbers.size(); ++i) out[static_cast<R_xlen_t>(i)] = numbers[i] + 1;
  return out;
}

// Correct counts by run (rows) and figure (columns).
Rcpp::IntegerMatrix count_matrix(const std::vector<std::vector<int>>& runs, std::size_t figures) {
  // The column count comes from the caller and not from the first run, so that no runs still give
  // a 0 x figures matrix. Every run must hold at least `figures` entries.
  Rcpp::IntegerMatrix out(static_cast<int>(runs.size()), static_cast<int>(figures));
  for (std::size_t r = 0; r < runs.size(); ++r)
    for (std::size_t f = 0; f < figures; ++f)
      out(static_cast<int>(r), static_cast<int>(f)) = runs[r][f];
  return out;
}

// Entry i of every vector describes trial i, so the vectors can stand side by side as the columns
// of one table.
Rcpp::List thresholds_to_r(const std::vector<api::ThresholdTrial>& trials) {
  const auto n = static_cast<R_xlen_t>(trials.size());
  Rcpp::NumericVector seed(n), threshold(n);
  Rcpp::IntegerVector fold(n), relevant(n), mean(n), samples(n);
  Rcpp::LogicalVector relevant_chosen(n), mean_chosen(n);
  for (R_xlen_t i = 0; i < n; ++i) {
    const api::ThresholdTrial& t = trials[static_cast<std::size_t>(i)];
    // Given as a double because R's integers have only 32 bits; whole numbers stay exact up to
    // 2^53.
    seed[i] = static_cast<double>(t.seed);
    fold[i] = t.fold + 1;
    threshold[i] = t.threshold;
    relevant[i] = t.relevant;
    mean[i] = t.mean;
    samples[i] = t.samples;
    relevant_chosen[i] = t.relevant_chosen;
    mean_chosen[i] = t.mean_chosen;
  }
  return Rcpp::List::create(
      Rcpp::Named("seed") = seed, Rcpp::Named("fold") = fold, Rcpp::Named("threshold") = threshold,
      Rcpp::Named("relevant") = relevant, Rcpp::Named("mean") = mean,
      Rcpp::Named("samples") = samples, Rcpp::Named("relevant_chosen") = relevant_chosen,
      Rcpp::Named("mean_chosen") = mean_chosen);
}

}  // namespace

Rcpp::List selection_to_r(const api::Selection& selection) {
  Rcpp::NumericVector relevance(selection.relevance.begin(), selection.relevance.end());
  // The inverse of the ranking, counted from 1: a ranking of 2, 0, 1 gives genes 0, 1 and 2 the
  // ranks 2, 3 and 1. The vector starts out as zeros, so a gene absent from the ranking would keep
  // rank 0.
  Rcpp::IntegerVector rank(selection.genes);
  for (std::size_t position = 0; position < selection.ranking.size(); ++position)
    rank[selection.ranking[position]] = static_cast<int>(position) + 1;

  // The rows are counted first because the vectors below get their full length at once. Each
  // cluster takes one row for its leader and one per member: clusters with 2 and 0 members need 3
  // + 1 = 4 rows.
  R_xlen_t rows = 0;
  for (const api::Cluster& cluster : selection.clusters)
    rows += 1 + static_cast<R_xlen_t>(cluster.members.size());
  Rcpp::IntegerVector number(rows), leader(rows), member(rows), sign(rows);
  Rcpp::NumericVector degree(rows);
  R_xlen_t row = 0;
  for (std::size_t n = 0; n < selection.clusters.size(); ++n) {
    const api::Cluster& cluster = selection.clusters[n];
    // Writes one row across all five vectors and moves `row` on. `row` lives outside the loop, so
    // the next cluster continues where this one ended.
    const auto add = [&](int gene, int gene_sign, double reached) {
      number[row] = static_cast<int>(n) + 1;
      leader[row] = cluster.leader + 1;
      member[row] = gene + 1;
      sign[row] = gene_sign;
      degree[row] = reached;
      ++row;
    };
    // The leader is not among the cluster's members and gets its own row, with sign 1 and the
    // cluster's relevance in the degree column.
    add(cluster.leader, 1, cluster.relevance);
    for (const api::Member& m : cluster.members) add(m.gene, m.sign, m.degree);
  }

  const auto count = static_cast<int>(selection.clusters.size());
  const int samples = selection.samples;
  Rcpp::NumericMatrix means(count, samples);
  // R stores matrices by column, and here the clusters are the rows, so the values are placed one
  // at a time. With 10 samples, sample 3 of cluster 2 (both from 0) is read at 2 * 10 + 3 = 23.
  // The product is taken in size_t, so it cannot overflow an int.
  for (int n = 0; n < count; ++n)
    for (int s = 0; s < samples; ++s)
      means(n, s) =
          selection.means[static_cast<std::size_t>(n) * static_cast<std::size_t>(samples) +
                          static_cast<std::size_t>(s)];
  return Rcpp::List::create(Rcpp::Named("relevance") = relevance, Rcpp::Named("rank") = rank,
                            Rcpp::Named("ranking") = plus_one(selection.ranking),
                            Rcpp::Named("clusters") = Rcpp::List::create(
                                Rcpp::Named("cluster") = number, Rcpp::Named("leader") = leader,
                                Rcpp::Named("member") = member, Rcpp::Named("sign") = sign,
                                Rcpp::Named("degree") = degree),
                            Rcpp::Named("means") = means);
}

// `samples` is a single number beside the per-figure vectors: the count that the correct
// predictions are out of.
Rcpp::List cross_validation_to_r(const api::CrossValidation& cv, int samples) {
  Rcpp::IntegerVector correct(static_cast<R_xlen_t>(cv.figures.size()));
  Rcpp::NumericVector accuracy(static_cast<R_xlen_t>(cv.figures.size()));
  Rcpp::CharacterVector features(static_cast<R_xlen_t>(cv.figures.size()));
  Rcpp::CharacterVector selection(static_cast<R_xlen_t>(cv.figures.size()));
  // The order of the figures matters beyond this table, because count_matrix() lays out its
  // columns by the same index.
  for (std::size_t f = 0; f < cv.figures.size(); ++f) {
    correct[static_cast<R_xlen_t>(f)] = cv.figures[f].correct;
    accuracy[static_cast<R_xlen_t>(f)] = static_cast<double>(cv.figures[f].accuracy);
    features[static_cast<R_xlen_t>(f)] = cv.figures[f].features;
    selection[static_cast<R_xlen_t>(f)] = cv.figures[f].selection;
  }
  const auto chosen = static_cast<R_xlen_t>(cv.genes.size());
  Rcpp::IntegerVector gene(chosen), leader(chosen), member(chosen), top(chosen);
  for (R_xlen_t g = 0; g < chosen; ++g) {
    const api::GeneCounts& counts = cv.genes[static_cast<std::size_t>(g)];
    // Only the gene is a number to shift; the three beside it are counts.
    gene[g] = counts.gene + 1;
    leader[g] = counts.leader;
    member[g] = counts.member;
    top[g] = counts.top;
  }
  return Rcpp::List::create(
      Rcpp::Named("folds") = cv.settings.folds, Rcpp::Named("fold") = plus_one(cv.fold_of_sample),
      Rcpp::Named("full") = plus_one(cv.predicted_full),
      Rcpp::Named("relevant") = plus_one(cv.predicted_relevant),
      Rcpp::Named("mean") = plus_one(cv.predicted_mean),
      Rcpp::Named("accuracy") =
          Rcpp::List::create(Rcpp::Named("features") = features,
                             Rcpp::Named("selection") = selection, Rcpp::Named("correct") = correct,
                             Rcpp::Named("samples") = samples, Rcpp::Named("accuracy") = accuracy),
      Rcpp::Named("relevant_tuned") = plus_one(cv.predicted_relevant_tuned),
      Rcpp::Named("mean_tuned") = plus_one(cv.predicted_mean_tuned),
      Rcpp::Named("repeat_correct") = count_matrix(cv.repeat_correct, cv.figures.size()),
      Rcpp::Named("permutation_correct") = count_matrix(cv.permutation_correct, cv.figures.size()),
      Rcpp::Named("permuted_means") = cv.permuted_means, Rcpp::Named("p_values") = cv.p_values,
      Rcpp::Named("thresholds") = thresholds_to_r(cv.thresholds),
      Rcpp::Named("genes") =
          Rcpp::List::create(Rcpp::Named("gene") = gene, Rcpp::Named("leader") = leader,
                             Rcpp::Named("member") = member, Rcpp::Named("top") = top),
      Rcpp::Named("selection") = selection_to_r(cv.whole));
}

}  // namespace geneclust_r
