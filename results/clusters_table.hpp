// clusters.tsv: every gene of every cluster as a tab-separated row under the header
// "cluster role gene name sign relevance": per cluster in order its leader, then its members in
// acceptance order; the 1-based gene, its name (empty when unknown), its sign (1 or -1) and its
// own relevance as "%lf". When some gene has a description (a second name such as its symbol,
// from the names file), a seventh column "description" holds them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/output/text_writer.hpp"
#include "results/text_input.hpp"

namespace results {

struct ClustersRow {
  int cluster = 0;  // from 1
  bool leader = false;
  int gene = 0;      // from 1
  std::string name;  // may be empty
  int sign = 1;      // +1 or -1
  double relevance = 0;
  std::string description;  // may be empty
};

// Writes the header and `rows`, with the description column when a row has a description; a
// tab or line break in a name or a description is written as a blank, so that every row keeps
// its fields.
void write_clusters_table(common::TextWriter& out, std::span<const ClustersRow> rows);

// Reads clusters.tsv: the header (with or without the description column), then rows of clusters 1,
// 2, ... each led by its leader, signs 1 or -1 (a leader's 1), genes from 1, each gene once,
// relevances from 0 to 1. Fails with Fault::input_file naming the file and line of the first fault.
std::vector<ClustersRow> read_clusters_table(const TextInput& file);

// The number of clusters `rows` hold.
int cluster_count(std::span<const ClustersRow> rows);

}  // namespace results
