/*
 * Prints each note as its own line on standard error, then flushes once.
 */
#include "common/run/notes.hpp"

#include <cstdio>

namespace common {

void tell_notes(const char* program, std::span<const std::string> notes) {
  for (const std::string& note : notes) std::fprintf(stderr, "%s: %s\n", program, note.c_str());
  if (!notes.empty()) std::fflush(stderr);
}

}  // namespace common
