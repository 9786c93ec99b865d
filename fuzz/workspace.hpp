// The private working directory of one fuzzing process: each input is written to a file
// there, and the programs run in-process write their result files there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Creates a fresh directory under $TMPDIR (or /tmp), makes it the working directory,
// sends standard output to /dev/null and arranges for the directory to be removed at exit.
// Returns its absolute path. Aborts when any of this fails: a harness cannot run without it.
// libFuzzer reads and writes its corpus and artifacts after this, so their paths must be
// absolute.
const std::string& enter_workspace();

// Writes the bytes to `name` (by default "input.txt" in the working directory) and returns
// that name.
const char* write_input(const std::uint8_t* data, std::size_t size, const char* name = "input.txt");

// Removes every entry of `dir`.
void clear_directory(const std::string& dir);

// Aborts with `what` and the system's reason.
[[noreturn]] void give_up(const char* what);

}  // namespace fuzz
