// select_genes(), loo_accuracy() and cross_validate(): the in-memory interface on R's matrices.
// R's interrupt is looked at between the stages: a computation that has started runs to its
// end, then the interrupt is taken.
#include <Rcpp.h>

#include <cstdint>

#include "api/geneclust_api.hpp"
#include "r_boundary.hpp"
#include "r_results.hpp"

// `x` points into R's own matrix, which R keeps alive for the length of the call because it is an
// argument. The arguments are all converted before the first interrupt check, so a wrong type
// fails before any computing.
extern "C" SEXP geneclust_select(SEXP values, SEXP labels, SEXP classes, SEXP threshold,
                                 SEXP threads) {
  BEGIN_RCPP
  const api::Matrix x = geneclust_r::matrix_of(values);
  // Kept as a named local because classes() refers to the vector inside it; a temporary would
  // leave the computation with a dangling reference.
  const geneclust_r::ClassNumbers numbers = geneclust_r::class_numbers(labels, classes);
  const double limit = Rcpp::as<double>(threshold);
  const int thread_count = Rcpp::as<int>(threads);
  Rcpp::checkUserInterrupt();
  // The wrapper turns a Failure into an Rcpp exception, which END_RCPP then hands to R with the
  // programs' wording.
  const api::Selection selection = geneclust_r::translate_failures(
      [&] { return api::select_genes(x, numbers.classes(), limit, thread_count); });
  Rcpp::checkUserInterrupt();
  return geneclust_r::selection_to_r(selection);
  END_RCPP
}

extern "C" SEXP geneclust_loo(SEXP values, SEXP labels, SEXP classes, SEXP threads) {
  BEGIN_RCPP
  const api::Matrix x = geneclust_r::matrix_of(values);
  const geneclust_r::ClassNumbers numbers = geneclust_r::class_numbers(labels, classes);
  const int thread_count = Rcpp::as<int>(threads);
  Rcpp::checkUserInterrupt();
  const api::LeaveOneOut result = geneclust_r::translate_failures(
      [&] { return api::leave_one_out(x, numbers.classes(), thread_count); });
  // R's numeric type is double, so the accuracy is widened before it is wrapped.
  return Rcpp::wrap(static_cast<double>(result.accuracy));
  END_RCPP
}

// The settings are gathered into one CvSettings, while the thread count is passed beside them.
extern "C" SEXP geneclust_cv(SEXP values, SEXP labels, SEXP classes, SEXP folds, SEXP seed,
                             SEXP threshold, SEXP threads, SEXP repeats, SEXP permutations,
                             SEXP thresholds, SEXP inner_folds) {
  BEGIN_RCPP
  const api::Matrix x = geneclust_r::matrix_of(values);
  const geneclust_r::ClassNumbers numbers = geneclust_r::class_numbers(labels, classes);
  api::CvSettings settings;
  settings.folds = Rcpp::as<int>(folds);
  // R has no 64-bit integer, so the seed comes as a double, which holds whole numbers exactly up
  // to 2^53.
  settings.seed = static_cast<std::uint64_t>(Rcpp::as<double>(seed));
  settings.threshold = Rcpp::as<double>(threshold);
  settings.repeats = Rcpp::as<int>(repeats);
  settings.permutations = Rcpp::as<int>(permutations);
  settings.thresholds = Rcpp::as<std::vector<double>>(thresholds);
  settings.inner_folds = Rcpp::as<int>(inner_folds);
  const int thread_count = Rcpp::as<int>(threads);
  Rcpp::checkUserInterrupt();
  const api::CrossValidation cv = geneclust_r::translate_failures(
      [&] { return api::cross_validate(x, numbers.classes(), settings, thread_count); });
  Rcpp::checkUserInterrupt();
  // The cast back to int loses nothing, since the sample count came from R's int column count.
  return geneclust_r::cross_validation_to_r(cv, static_cast<int>(x.samples));
  END_RCPP
}
