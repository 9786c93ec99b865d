// run.json: what produced a result folder, as one JSON object: the program, its version, the
// command line, the input (path, bytes, SHA-256, samples, genes, classes), the threshold and the
// cluster count.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/output/text_writer.hpp"
#include "results/text_input.hpp"

namespace results {

// The input as stored: its size in bytes and the SHA-256 of those bytes (of the compressed
// file for a gzip input).
struct InputFingerprint {
  long long bytes = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

// Reads the file at `path` anew and fingerprints it. Nothing for standard input ("-"),
// anything that is not a regular file (a pipe cannot be read twice) or a file that cannot be
// read again: the record then says null.
std::optional<InputFingerprint> fingerprint_input(const std::string& path);

struct InputRecord {
  std::string path;  // as named on the command line
  std::optional<InputFingerprint> fingerprint;
  int samples = 0;  // N
  int genes = 0;    // M
  int classes = 0;  // C, as declared
};

struct RunRecord {
  std::string program;                    // e.g. "geneclust"
  std::string version;                    // of the program
  std::vector<std::string> command_line;  // every argument, the program's name first
  InputRecord input;
  double threshold = 0.9;
  int clusters = 0;
};

// Writes `record`; bytes and sha256 are null without a fingerprint.
void write_run_record(common::TextWriter& out, const RunRecord& record);

// What a run record read back says. Records of other versions may lack keys, so every field is
// optional; unknown keys are ignored, and a key given as null counts as absent.
struct RecordedRun {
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

// Reads a run record. Fails with Fault::input_file naming the file when it is not JSON, not an
// object, or a known key has a value of the wrong kind (counts must be whole numbers of 0 or
// more).
RecordedRun read_run_record(const TextInput& file);

}  // namespace results
