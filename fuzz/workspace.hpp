// The private working directory of one fuzzing process, where the programs run in-process
// write their result files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Creates a fresh directory under $TMPDIR (or /tmp), makes it the working directory,
// sends standard output to /dev/null, sets OMP_NUM_THREADS to 1 for the programs run in-process
// and arranges for the directory to be removed at exit.
// Returns its absolute path. Aborts when any of this fails: a harness cannot run without it.
// libFuzzer reads its corpus and writes its artifacts after this, so the path arguments in
// argv (corpus folders and files, -artifact_prefix, -exact_artifact_path, -dict) are first
// made absolute: relative paths keep naming what they named where the harness was started.
const std::string& enter_workspace(int* argc, char*** argv);
// The same for a harness started with absolute paths only.
const std::string& enter_workspace();

// Writes the bytes to `name` (by default "input.txt" in the working directory) and returns
// that name. (fuzz/memory_input.hpp does it without file system work.)
const char* write_input(const std::uint8_t* data, std::size_t size, const char* name = "input.txt");

// Removes every entry of `dir`.
void clear_directory(const std::string& dir);

// Aborts with `what` and the system's reason.
[[noreturn]] void give_up(const char* what);

}  // namespace fuzz
