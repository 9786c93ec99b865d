// The result files geneclust writes into a folder: the ranking, the clusters and the two
// result tables, read and checked against each other.
#pragma once

#include <string>
#include <vector>

#include "common/table/sample_table.hpp"
#include "results/cluster_file.hpp"
#include "results/file_names.hpp"
#include "results/ranking_file.hpp"

namespace report {

using results::ClusterGene;
using results::folder_file;
using results::RankedGene;

struct ResultFolder {
  std::string dir;
  std::vector<RankedGene> ranking;                 // by decreasing relevance: rank r at index r-1
  std::vector<int> rank_of_gene;                   // gene g's rank at index g-1
  std::vector<std::vector<ClusterGene>> clusters;  // leader first, then the members
  int stale_cluster_files = 0;           // Cluster-<n> files beyond the last cluster, ignored
  bool has_clusters_table = false;       // clusters.tsv is there, and agrees
  common::SampleTable<double> relevant;  // actualgenes.txt: the k most relevant genes
  common::SampleTable<double> means;     // meangenes.txt: the k cluster mean genes

  int gene_count() const { return static_cast<int>(ranking.size()); }
  int cluster_count() const { return static_cast<int>(clusters.size()); }
  int sample_count() const { return relevant.samples; }
};

// Reads RelevanceValues_1.txt, actualgenes.txt, meangenes.txt and Cluster-1 to Cluster-k
// of `dir`, k being the column count of actualgenes.txt, and clusters.tsv when it is there.
// Fails with Fault::input_file naming the file (and line) that is missing, malformed or at odds
// with the others.
ResultFolder read_result_folder(const std::string& dir);

}  // namespace report
