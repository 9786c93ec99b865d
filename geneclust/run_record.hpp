// The machine-readable files of a result folder: clusters.tsv, every gene of every cluster as
// a row, and run.json, what produced the folder. Written by geneclust with -o, and by the
// programs that write result folders through the same engine.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/output/result_set.hpp"
#include "geneclust/selection.hpp"

namespace geneclust {

inline constexpr const char* clusters_table_file_name = "clusters.tsv";
inline constexpr const char* run_record_file_name = "run.json";

// The two names, for the checks a result set makes before any work.
std::vector<std::string> run_record_file_names();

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
  std::vector<std::string> command_line;  // every argument, the program's name first
  InputRecord input;
  double threshold = 0.9;
  int clusters = 0;
};

// The record of a run of `program` on the table at `input_path` with its `fingerprint`, the
// command line taken from argv.
RunRecord make_run_record(const char* program, int argc, char** argv, const std::string& input_path,
                          std::optional<InputFingerprint> fingerprint, int samples, int genes,
                          int classes, double threshold);

// Stages clusters.tsv in `set`: the header "cluster\trole\tgene\tname\tsign\trelevance", then
// per cluster in order its leader and its members in acceptance order, each a row of the
// cluster number, "leader" or "member", the 1-based gene, its name, its sign (1 or -1) and its
// own relevance as "%lf". `gene_names[g - 1]` names gene g; the name is empty for a gene past
// the end of `gene_names` (all of them when it is empty), and a tab or line break in a name is
// written as a blank, so that every row keeps its six fields.
void write_clusters_tsv(common::ResultSet& set, const Selection& selection,
                        std::span<const std::string> gene_names);

// Stages run.json in `set`: the program, this build's version, the command line, the input
// (path, bytes, sha256, samples, genes, classes; bytes and sha256 null without a fingerprint),
// the threshold and the cluster count, as one JSON object.
void write_run_json(common::ResultSet& set, const RunRecord& record);

}  // namespace geneclust
