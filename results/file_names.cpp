/*
 * Builds and recognises the names of files in a result folder and joins them to the folder's path.
 */
#include "results/file_names.hpp"

namespace results {

std::string cluster_file_name(int cluster) {
  return "Cluster-" + std::to_string(cluster);
}

int cluster_file_number(std::string_view name) {
  constexpr std::string_view prefix = "Cluster-";
  if (!name.starts_with(prefix)) return 0;
  const std::string_view digits = name.substr(prefix.size());
  // Two digits at most keep n below 100, and the last test then drops 51 to 99: "Cluster-50" gives
  // 50, while "Cluster-51" and "Cluster-07" give 0.
  if (digits.empty() || digits.size() > 2 || digits[0] == '0') return 0;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= max_cluster_files ? n : 0;
}

const std::vector<std::string>& result_file_names() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {relevance_file_name, finer_cluster_file_name,
                                    actual_genes_file_name, mean_genes_file_name,
                                    original_gene_file_name};
    for (int n = 1; n <= max_cluster_files; ++n) all.push_back(cluster_file_name(n));
    return all;
  }();
  return names;
}

std::vector<std::string> run_record_file_names() {
  return {clusters_table_file_name, run_record_file_name};
}

std::string folder_file(const std::string& dir, const std::string& name) {
  if (dir == ".") return name;
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace results
