// Where R meets the project's C++: failures become R errors in the programs' wording, and R's
// vectors become the in-memory interface's matrices and classes without a copy of the values.
#pragma once

#include <Rcpp.h>

#include <string>
#include <vector>

#include "api/geneclust_api.hpp"
#include "common/base/failure.hpp"

namespace geneclust_r {

// The text of an R error for `failure`: the programs' fixed message ("Error in Input File."),
// when the fault has one, then the line they write on standard error.
std::string failure_text(const common::Failure& failure);

// Runs `body`. A Failure or an exhausted memory is rethrown as the Rcpp exception that
// BEGIN_RCPP/END_RCPP turn into an R error (other exceptions END_RCPP turns itself), so nothing
// C++ crosses into R.
template <class Body>
auto translate_failures(Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const common::Failure& failure) {
    throw Rcpp::exception(failure_text(failure).c_str(), false);
  } catch (const std::bad_alloc&) {
    throw Rcpp::exception("not enough memory for the computation", false);
  }
}

// An R double matrix with genes in rows and samples in columns, as the interface's samples x
// genes matrix over the same memory (borrowed: `values` must outlive it).
api::Matrix matrix_of(SEXP values);

// Class numbers 1..count from R as the interface's 0..count - 1.
struct ClassNumbers {
  std::vector<int> of_sample;
  int count = 0;
  api::Classes classes() const { return {of_sample, count}; }
};
ClassNumbers class_numbers(SEXP labels, SEXP count);

}  // namespace geneclust_r
