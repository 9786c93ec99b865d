// Running a program in a directory of its own and comparing everything two runs produced.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace differential {

// What a run left behind: its status and streams, and every file of its working directory.
struct RunRecord {
  test_support::RunResult result;
  std::map<std::string, std::string> files;  // name -> contents
};

// Runs `argv` with `dir` as its working directory (empty beforehand) and collects the files
// it created there.
RunRecord run_and_collect(const std::vector<std::string>& argv,
                          const test_support::ScratchDir& dir);

// Empty when the two texts are equal; otherwise where they first differ: the 1-based line,
// and that line of each side (escaped, shortened), or which side ends early.
std::string first_difference(const std::string& ours, const std::string& baseline);

// Empty when both sets hold the same file names with the same contents; otherwise a line
// per file only one side has, and the first differing line of each file that differs.
std::string file_set_difference(const std::map<std::string, std::string>& ours,
                                const std::map<std::string, std::string>& baseline);

}  // namespace differential
