/*
 * Checks the number of distinct labels against the declared class count, failing also when both
 * are 0, as a table needs classes.
 */
#include "common/table/class_symbols.hpp"

#include <string>

#include "common/base/failure.hpp"

namespace common {

void require_class_count(int found, int declared) {
  if (declared <= 0 || found != declared)
    fail(Fault::program, "the table declares " + std::to_string(declared) +
                             " classes but its labels take " + std::to_string(found) +
                             " distinct values");
}

}  // namespace common
