// read_sample_table(): a table file read by the programs' own reader, so that R holds exactly
// the values the programs compute with.
#include <Rcpp.h>

#include <cstddef>
#include <string>

#include "common/base/thread_pool.hpp"
#include "common/table/sample_table.hpp"
#include "r_boundary.hpp"

extern "C" SEXP geneclust_read_table(SEXP path, SEXP threads) {
  BEGIN_RCPP
  const std::string file = Rcpp::as<std::string>(path);
  const int asked = Rcpp::as<int>(threads);
  const int thread_count = asked > 0 ? asked : common::default_thread_count();
  const common::SampleTable<double> table = geneclust_r::translate_failures(
      [&] { return common::read_sample_table<double>(file, false, thread_count); });

  // Genes in rows and samples in columns: gene g of sample s at g + s * genes.
  const auto genes = static_cast<std::size_t>(table.genes);
  const auto samples = static_cast<std::size_t>(table.samples);
  Rcpp::NumericMatrix values(table.genes, table.samples);
  double* out = values.begin();
  for (std::size_t g = 0; g < genes; ++g) {
    const double* gene = table.by_gene[static_cast<int>(g)];
    for (std::size_t s = 0; s < samples; ++s) out[g + s * genes] = gene[s];
  }
  Rcpp::IntegerVector labels(table.labels.begin(), table.labels.end());
  return Rcpp::List::create(Rcpp::Named("x") = values, Rcpp::Named("y") = labels,
                            Rcpp::Named("classes") = table.classes);
  END_RCPP
}
