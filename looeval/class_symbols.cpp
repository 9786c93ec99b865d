/*
 * Collects the distinct labels first, then has their number checked against the declared one.
 */
#include "looeval/class_symbols.hpp"

namespace looeval {

ClassSymbols findclasssymbol(std::span<const int> labels, int classes) {
  ClassSymbols found = common::collect_class_symbols(labels);
  common::require_class_count(found.count(), classes);
  return found;
}

}  // namespace looeval
