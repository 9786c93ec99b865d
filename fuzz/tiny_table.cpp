/*
 * Reads leading integers with strtol, each call resuming where the last one stopped.
 */
#include "fuzz/tiny_table.hpp"

#include <cstdlib>
#include <string>

namespace fuzz {

bool header_within(const std::uint8_t* data, std::size_t size, long limit) {
  // The copy adds the terminating NUL that strtol needs.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* at = text.c_str();
  for (int count = 0; count < 2; ++count) {
    char* end = nullptr;
    long value = std::strtol(at, &end, 10);
    if (end == at) return true;
    // With limit 9, "9 -3" passes and "2 10" fails; a positive overflow clamps to LONG_MAX and
    // fails too.
    if (value > limit) return false;
    at = end;
  }
  return true;
}

bool header_counts(const std::uint8_t* data, std::size_t size, long counts[3]) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* at = text.c_str();
  for (int count = 0; count < 3; ++count) {
    char* end = nullptr;
    counts[count] = std::strtol(at, &end, 10);
    // The count that failed is left 0 and later ones untouched.
    if (end == at) return false;
    at = end;
  }
  return true;
}

}  // namespace fuzz
