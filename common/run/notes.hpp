// Notes a program tells on standard error beside its results: what it did about what earlier
// runs left behind, say.
#pragma once

#include <span>
#include <string>

namespace common {

// Writes "PROGRAM: NOTE" on standard error for each note.
void tell_notes(const char* program, std::span<const std::string> notes);

}  // namespace common
