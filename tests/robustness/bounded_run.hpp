// Runs a built program for the bad-input tests: under a memory limit, so that a header
// announcing billions of values can only end in an error, with standard input optionally
// reaching it through a pipe and standard output optionally a full device.
#pragma once

#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace robustness {

struct Launch {
  std::string cwd;            // working directory of the run
  std::string input;          // fed to standard input
  bool through_pipe = false;  // standard input is a pipe, not a regular file
  bool stdout_full = false;   // standard output is /dev/full
};

// A plain run in `cwd`: standard input an empty file, standard output captured.
inline Launch in_directory(const std::string& cwd) {
  Launch launch;
  launch.cwd = cwd;
  return launch;
}

// Runs `program` with `args` as told by `launch`. The address space is capped at about
// 1 GB, except in a sanitizer build, whose shadow memory needs far more: there the
// allocator returns null for an impossible request instead of aborting, and its note
// about that is dropped from standard error.
test_support::RunResult run_bounded(const std::string& program,
                                    const std::vector<std::string>& args, const Launch& launch);

// True when `err` is exactly one line of printable text (tabs allowed).
bool is_one_printable_line(const std::string& err);

// The sorted names in `dir` with the contents of each regular file, as one comparable text.
std::string directory_snapshot(const std::string& dir);

}  // namespace robustness
