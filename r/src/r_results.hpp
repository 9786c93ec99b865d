// The C++ results as the R lists that the package's R code turns into data frames and matrices.
// Genes and classes count from 1 here, as R counts.
#pragma once

#include <Rcpp.h>

#include "api/geneclust_api.hpp"

namespace geneclust_r {

// The relevance and the rank of every gene in gene order, the genes in rank order, the
// clusters one row per gene (the leader first) and the mean genes as a clusters x samples
// matrix.
Rcpp::List selection_to_r(const api::Selection& selection);

// The folds and predicted classes of every sample, the five figures and the genes the folds
// chose, and the selection on all samples.
Rcpp::List cross_validation_to_r(const api::CrossValidation& cv, int samples);

}  // namespace geneclust_r
