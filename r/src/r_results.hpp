// The C++ results as the R lists the package's R code turns into data frames and matrices.
#pragma once

#include <Rcpp.h>

#include "geneclust/selection.hpp"

namespace geneclust_r {

// A selection over `genes` genes: the relevance and the rank of every gene in table order, the
// genes in rank order, the clusters one row per gene (leader first) and the mean genes as a
// clusters x samples matrix. Genes are 1-based.
Rcpp::List selection_to_r(const geneclust::Selection& selection, int genes);

}  // namespace geneclust_r
