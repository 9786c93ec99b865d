// Running sampletable in a scratch folder and looking at what it left, for the end-to-end
// tests of this folder.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace sampletable_tests {

// Runs a program in `cwd`, with `input` (when not empty) on its standard input.
inline test_support::RunOptions in_dir(const std::string& cwd, const std::string& input = {}) {
  test_support::RunOptions options;
  options.cwd = cwd;
  options.input = input;
  return options;
}

#ifdef SAMPLETABLE_PATH
// Runs the built sampletable with `args` in `dir`.
inline test_support::RunResult sampletable_in(const test_support::ScratchDir& dir,
                                              std::vector<std::string> args,
                                              const std::string& input = {}) {
  args.insert(args.begin(), SAMPLETABLE_PATH);
  return test_support::run_program(args, in_dir(dir.path(), input));
}
#endif

// The sorted names in `dir`, each regular file with its contents and anything else with its
// kind, as one comparable text.
inline std::string snapshot(const std::string& dir) {
  std::string text;
  for (const std::string& name : test_support::list_dir(dir)) {
    const std::string path = dir + "/" + name;
    struct stat info;
    ::lstat(path.c_str(), &info);
    text += name;
    if (S_ISREG(info.st_mode))
      text += " = [" + test_support::read_file(path) + "]\n";
    else if (S_ISLNK(info.st_mode))
      text += " (link)\n";
    else if (S_ISDIR(info.st_mode))
      text += " (folder of " + std::to_string(test_support::list_dir(path).size()) + ")\n";
    else
      text += " (special)\n";
  }
  return text;
}

}  // namespace sampletable_tests
