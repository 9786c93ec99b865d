// select_genes() and loo_accuracy(): PROVISIONAL, calling the libraries directly until the
// shared in-memory API is in place.
#include <Rcpp.h>

#include <cstddef>
#include <set>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/row_matrix.hpp"
#include "geneclust/engine.hpp"
#include "geneclust/normalize.hpp"
#include "looeval/class_symbols.hpp"
#include "looeval/leave_one_out.hpp"
#include "r_boundary.hpp"
#include "r_results.hpp"

// Genes are the rows of R's matrix and samples its columns. Normalization and selection share one
// thread pool, which lives until the function returns.
extern "C" SEXP geneclust_select(SEXP values, SEXP labels, SEXP threshold, SEXP threads) {
  BEGIN_RCPP
  const Rcpp::NumericMatrix x(values);
  const Rcpp::IntegerVector y(labels);
  const int genes = x.nrow();
  const int samples = x.ncol();
  const double limit = Rcpp::as<double>(threshold);
  common::ThreadPool pool(geneclust_r::thread_count(threads));
  const std::vector<int> table_labels(y.begin(), y.end());
  // The class count is the number of distinct labels: labels 0, 1, 1, 2 give 3. A class without
  // samples is therefore not counted.
  const int classes = static_cast<int>(std::set<int>(y.begin(), y.end()).size());
  const geneclust::Selection selection = geneclust_r::translate_failures([&] {
    // Normalization gets a copy with one row per gene, so nothing it writes reaches the caller's
    // matrix in R.
    common::RowMatrix<double> by_gene = common::realarray_allocation(genes, samples);
    for (int g = 0; g < genes; ++g)
      for (int s = 0; s < samples; ++s) by_gene[g][s] = x(g, s);
    // Must come before `columns` is built from the same matrix, so that the selection works on
    // normalized values.
    geneclust::make_normalize(by_gene, samples, genes, &pool);
    const geneclust::GeneColumns columns(by_gene, samples);
    return geneclust::select_genes(columns, table_labels, classes, limit, &pool);
  });
  Rcpp::checkUserInterrupt();
  return geneclust_r::selection_to_r(selection, genes);
  END_RCPP
}

// Builds a sample table from R's matrix and labels, counts the samples predicted correctly when
// left out, and returns that count as a percentage of all samples.
extern "C" SEXP geneclust_loo(SEXP values, SEXP labels, SEXP threads) {
  BEGIN_RCPP
  const Rcpp::NumericMatrix x(values);
  const Rcpp::IntegerVector y(labels);
  common::ThreadPool pool(geneclust_r::thread_count(threads));
  const float accuracy = geneclust_r::translate_failures([&] {
    common::SampleTable<float> table;
    table.samples = x.ncol();
    table.genes = x.nrow();
    table.labels.assign(y.begin(), y.end());
    table.classes = static_cast<int>(std::set<int>(y.begin(), y.end()).size());
    // The table holds floats, so each of R's doubles is rounded to single precision; the values
    // are used without the normalization step of the selection above.
    table.by_gene = common::floatdataallocation(table.genes, table.samples);
    for (int g = 0; g < table.genes; ++g)
      for (int s = 0; s < table.samples; ++s) table.by_gene[g][s] = static_cast<float>(x(g, s));
    const looeval::ClassSymbols symbols = looeval::findclasssymbol(table.labels, table.classes);
    // The scheme is chosen from the table's size and the number of threads in the pool, so the
    // same pool must then run it.
    const int correct = looeval::leave_one_out_correct(
        table, symbols, looeval::choose_scheme(table.samples, table.genes, pool.size()), pool);
    return looeval::accuracy_percent(correct, table.samples);
  });
  return Rcpp::wrap(static_cast<double>(accuracy));
  END_RCPP
}
