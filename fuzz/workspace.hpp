// The private working directory of one fuzzing process: each input is written to a file
// there, and the programs run in-process write their result files there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Creates a fresh directory under $TMPDIR (or /tmp), makes it the working directory,
// sends standard output to /dev/null and arranges for the directory to be removed at exit.
// Aborts when any of this fails: a harness cannot run without it.
void enter_workspace();

// Writes the bytes to "input.txt" in the working directory and returns that name.
const char* write_input(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
