// The checks on a conversion's output paths that run before any input is read: an output
// is created as a new regular file, so nothing else may stand at its path, and it must not
// replace a file the same run reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/output/output_path.hpp"

namespace sampletable {

struct OutputTargets {
  std::optional<std::string> table;  // nullopt: the table goes to standard output
  std::optional<std::string> names;  // the names file, if one is written
};

// An input and how messages name it: "the matrix", "the label file", ...
using NamedInput = common::ReadFile;

// Fails with Fault::output_file when an output path holds something other than a regular
// file (a symbolic link, a named pipe, a device, a folder, a socket), or is the same file
// (device and inode) as one of `inputs`; with Fault::usage_error when the table and the
// names file are one file. Each message names the paths involved.
void check_output_targets(const OutputTargets& outputs, const std::vector<NamedInput>& inputs);

}  // namespace sampletable
