// read_sample_table(): a table file read by the programs' own reader, so that R holds exactly
// the values the programs compute with.
#include <Rcpp.h>

#include <cstddef>
#include <string>

#include "common/table/sample_table.hpp"
#include "r_boundary.hpp"

extern "C" SEXP geneclust_read_table(SEXP path, SEXP threads) {
  BEGIN_RCPP
  const std::string file = Rcpp::as<std::string>(path);
  const int thread_total = geneclust_r::thread_count(threads);
  const common::SampleTable<double> table = geneclust_r::translate_failures(
      [&] { return common::read_sample_table<double>(file, false, thread_total); });

  // Genes in rows and samples in columns: gene g of sample s at g + s * genes.
  const std::size_t genes = static_cast<std::size_t>(table.genes);
  Rcpp::NumericMatrix values(table.genes, table.samples);
  double* out = values.begin();
  for (std::size_t g = 0; g < genes; ++g) {
    const double* gene = table.by_gene[static_cast<int>(g)];
    for (std::size_t s = 0; s < static_cast<std::size_t>(table.samples); ++s)
      out[g + s * genes] = gene[s];
  }
  Rcpp::IntegerVector labels(table.labels.begin(), table.labels.end());
  return Rcpp::List::create(Rcpp::Named("x") = values, Rcpp::Named("y") = labels,
                            Rcpp::Named("classes") = table.classes);
  END_RCPP
}
