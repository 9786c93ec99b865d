// The names file a run is given (-n): its gene names, checked against the table's gene count,
// and its class names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/names_file.hpp"

namespace crossval {

struct RunNames {
  std::optional<results::NamesFile> file;

  const results::NamesFile* names() const { return file ? &*file : nullptr; }
  const std::vector<std::string>* genes() const { return file ? &file->genes : nullptr; }
};

// The names file at `path`, if any, which must name the `genes` genes of `counted` ("the table
// T"). Fails with Fault::input_file.
RunNames read_run_names(const std::optional<std::string>& path, int genes,
                        const std::string& counted);

}  // namespace crossval
