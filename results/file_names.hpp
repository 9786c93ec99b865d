// The fixed names of the files a result folder holds: geneclust's own files, the machine-readable
// pair beside them, and the Cluster-n files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace results {

inline constexpr const char* relevance_file_name = "RelevanceValues_1.txt";
inline constexpr const char* finer_cluster_file_name = "finercluster.txt";
inline constexpr const char* actual_genes_file_name = "actualgenes.txt";
inline constexpr const char* mean_genes_file_name = "meangenes.txt";
inline constexpr const char* original_gene_file_name = "originalgene.txt";
inline constexpr const char* clusters_table_file_name = "clusters.tsv";
inline constexpr const char* run_record_file_name = "run.json";

// A run grows at most this many clusters, so Cluster-1 to Cluster-50 are the cluster files.
inline constexpr int max_cluster_files = 50;

std::string cluster_file_name(int cluster);  // "Cluster-%d"

// The cluster number n of "Cluster-n" (n from 1 to max_cluster_files, written without leading
// zeros), else 0.
int cluster_file_number(std::string_view name);

// Every name of geneclust's own files, Cluster-1 to Cluster-50 included.
const std::vector<std::string>& result_file_names();

// clusters.tsv and run.json.
std::vector<std::string> run_record_file_names();

// "DIR/NAME", or NAME alone when `dir` is ".".
std::string folder_file(const std::string& dir, const std::string& name);

}  // namespace results
