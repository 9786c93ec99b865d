// The result files geneclust writes into a folder: the ranking, the clusters and the two
// result tables, read and checked against each other.
#pragma once

#include <string>
#include <vector>

#include "common/table/sample_table.hpp"

namespace report {

struct RankedGene {
  int gene = 0;  // 1-based gene number
  double relevance = 0;
};

struct ClusterGene {
  int gene = 0;  // 1-based gene number
  int sign = 1;  // +1 or -1
};

struct ResultFolder {
  std::string dir;
  std::vector<RankedGene> ranking;                 // by decreasing relevance: rank r at index r-1
  std::vector<int> rank_of_gene;                   // gene g's rank at index g-1
  std::vector<std::vector<ClusterGene>> clusters;  // leader first, then the members
  int stale_cluster_files = 0;           // Cluster-<n> files beyond the last cluster, ignored
  common::SampleTable<double> relevant;  // actualgenes.txt: the k most relevant genes
  common::SampleTable<double> means;     // meangenes.txt: the k cluster mean genes

  int gene_count() const { return static_cast<int>(ranking.size()); }
  int cluster_count() const { return static_cast<int>(clusters.size()); }
  int sample_count() const { return relevant.samples; }
};

// Reads RelevanceValues_1.txt, actualgenes.txt, meangenes.txt and Cluster-1 to Cluster-k
// of `dir`, k being the column count of actualgenes.txt. Fails with Fault::input_file
// naming the file (and line) that is missing, malformed or at odds with the others.
ResultFolder read_result_folder(const std::string& dir);

// "DIR/NAME", or NAME alone when `dir` is ".".
std::string folder_file(const std::string& dir, const std::string& name);

}  // namespace report
