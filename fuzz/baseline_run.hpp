// Running the baseline programs beside an in-process run, and comparing what both left.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fuzz {

// Runs `program` with `args` in `dir`, standard output to the file `out_path`, standard
// error discarded; returns its exit status, or 128 + the signal that ended it.
int run_baseline(const std::string& program, const std::vector<std::string>& args,
                 const std::string& dir, const std::string& out_path);

// Removes every entry of `dir`.
void clear_directory(const std::string& dir);

// The regular files of `dir`, name to contents.
std::map<std::string, std::string> files_of(const std::string& dir);

std::string read_all(const std::string& path);

// `out` with the figure of "TOTAL TIME REQUIRED=<n> millisec" replaced by "#".
std::string mask_elapsed_time(std::string out);

}  // namespace fuzz
