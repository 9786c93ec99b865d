// Run options for the end-to-end tests of this folder.
#pragma once

#include <string>

#include "tests/support/process.hpp"

namespace sampletable_tests {

// Runs a program in `cwd`, with `input` (when not empty) on its standard input.
inline test_support::RunOptions in_dir(const std::string& cwd, const std::string& input = {}) {
  test_support::RunOptions options;
  options.cwd = cwd;
  options.input = input;
  return options;
}

}  // namespace sampletable_tests
