// The run record (run.json) that newer versions of geneclust leave in a result folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace report {

// What the record says; every field is optional, unknown keys are ignored.
struct RunRecord {
  std::optional<std::string> program;
  std::optional<std::string> version;
  std::vector<std::string> command_line;
  std::optional<std::string> input_path;
  std::optional<long long> input_bytes;
  std::optional<std::string> input_sha256;
  std::optional<long long> samples;
  std::optional<long long> genes;
  std::optional<long long> classes;
  std::optional<double> threshold;
  std::optional<long long> clusters;
};

// Reads the record at `path`, or nullopt when there is no such file. Fails with
// Fault::input_file naming the file when it is not JSON, not an object, or a known key has
// a value of the wrong kind (counts must be whole numbers of 0 or more).
std::optional<RunRecord> read_run_record(const std::string& path);

}  // namespace report
