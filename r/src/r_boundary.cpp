#include "r_boundary.hpp"

#include <string_view>

#include "common/base/thread_pool.hpp"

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

int thread_count(SEXP threads) {
  const int count = Rcpp::as<int>(threads);
  return count > 0 ? count : common::default_thread_count();
}

}  // namespace geneclust_r
