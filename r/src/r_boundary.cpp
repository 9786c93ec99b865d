#include "r_boundary.hpp"

#include <string_view>

namespace geneclust_r {

std::string failure_text(const common::Failure& failure) {
  // The fixed messages stand on a line of their own after an empty one ("\nError: ...\n");
  // R puts its own "Error" in front.
  std::string_view message = common::fault_message(failure.fault());
  const std::string_view prefix = "\nError: ";
  if (message.substr(0, prefix.size()) == prefix) message.remove_prefix(prefix.size());
  while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
  std::string text(message);
  if (!failure.detail().empty()) {
    if (!text.empty()) text += "\n";
    text += failure.detail();
  }
  return text.empty() ? "the computation failed" : text;
}

api::Matrix matrix_of(SEXP values) {
  if (!Rf_isMatrix(values) || TYPEOF(values) != REALSXP)
    throw Rcpp::exception("expected a double matrix", false);
  const auto genes = static_cast<std::int64_t>(Rf_nrows(values));
  const auto samples = static_cast<std::int64_t>(Rf_ncols(values));
  // Column s of R's matrix is sample s, its genes contiguous.
  return {REAL(values), samples, genes, genes, 1};
}

ClassNumbers class_numbers(SEXP labels, SEXP count) {
  const Rcpp::IntegerVector numbers(labels);
  ClassNumbers out;
  out.count = Rcpp::as<int>(count);
  out.of_sample.reserve(static_cast<std::size_t>(numbers.size()));
  for (const int number : numbers) out.of_sample.push_back(number - 1);
  return out;
}

}  // namespace geneclust_r
