// The machine-readable files of a result folder from a selection: clusters.tsv, every gene of
// every cluster as a row, and run.json, what produced the folder (results/ holds their
// formats). Written by geneclust with -o, and by the programs that write result folders
// through the same engine.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "common/output/result_set.hpp"
#include "geneclust/selection.hpp"
#include "results/run_record.hpp"

namespace geneclust {

// The record of a run of `program` (this build's version) on the table at `input_path` with its
// `fingerprint`, the command line taken from argv.
results::RunRecord make_run_record(const char* program, int argc, char** argv,
                                   const std::string& input_path,
                                   std::optional<results::InputFingerprint> fingerprint,
                                   int samples, int genes, int classes, double threshold);

// Stages clusters.tsv in `set`: per cluster in order its leader and its members in acceptance
// order, each with its own relevance. `gene_names[g - 1]` names gene g; the name is empty for a
// gene past the end of `gene_names` (all of them when it is empty).
void write_clusters_tsv(common::ResultSet& set, const Selection& selection,
                        std::span<const std::string> gene_names);

// Stages run.json in `set`.
void write_run_json(common::ResultSet& set, const results::RunRecord& record);

}  // namespace geneclust
