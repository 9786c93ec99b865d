// Where R meets the project's C++: failures become R errors in the programs' wording, and the
// arguments R hands over are checked before anything runs.
#pragma once

#include <Rcpp.h>

#include <string>

#include "common/base/failure.hpp"

namespace geneclust_r {

// The text of an R error for `failure`: the programs' fixed message ("Error in Input File."),
// then the line they write on standard error, when there is one.
std::string failure_text(const common::Failure& failure);

// Runs `body`. A Failure, an exhausted memory or any other C++ exception is rethrown as the
// Rcpp exception that BEGIN_RCPP/END_RCPP turn into an R error, so nothing C++ crosses into R.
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

// The thread count R asks for: 0 (the argument was NULL) means the programs' default, the
// OMP_NUM_THREADS variable, else every CPU the process may use.
int thread_count(SEXP threads);

}  // namespace geneclust_r
