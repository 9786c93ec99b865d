// Cluster-n: one line per gene of cluster n, "C 1" for the leader, then "C 1" or "C -1" per
// member in acceptance order (C the gene's 0-based column, the sign whether it is taken
// negated); no line end after the last line.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/output/text_writer.hpp"
#include "results/text_input.hpp"

namespace results {

struct ClusterGene {
  int gene = 0;  // 1-based gene number
  int sign = 1;  // +1 or -1
};

// Writes the cluster whose leader is genes[0].
void write_cluster_file(common::TextWriter& out, std::span<const ClusterGene> genes);

// Reads one line "C 1" or "C -1" into `gene` (C + 1); false when the line has another shape. The
// column is not checked against any gene count.
bool parse_cluster_line(std::string_view line, ClusterGene& gene);

// Reads cluster `cluster` of a folder whose ranking holds `genes` genes: a leader with the sign
// 1, then the members, every column within 0..genes-1 and in no other cluster. `owner` holds
// each gene's cluster (0 for none) across the files and is updated. Fails with
// Fault::input_file naming the file and line of the first fault.
std::vector<ClusterGene> read_cluster_file(const TextInput& file, int cluster, int genes,
                                           std::vector<int>& owner);

}  // namespace results
