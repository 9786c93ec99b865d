/*
 * Fills gene names and descriptions into the cluster table of a finished result folder. The old
 * table is read whole, named_rows completes its rows in memory, and the new table replaces the old
 * one only at the commit, so a failure on the way leaves the folder's table as it was.
 */
#include "sampletable/cluster_names.hpp"

#include "common/base/failure.hpp"
#include "common/output/result_set.hpp"
#include "results/file_names.hpp"
#include "results/ranking_file.hpp"

namespace sampletable {

std::vector<results::ClustersRow> named_rows(std::vector<results::ClustersRow> rows,
                                             const results::NamesFile& names,
                                             const std::string& path) {
  for (results::ClustersRow& row : rows) {
    const auto g = static_cast<std::size_t>(row.gene);
    if (g > names.genes.size())
      common::fail(common::Fault::input_file,
                   path + ": gene " + std::to_string(row.gene) + " is beyond the " +
                       std::to_string(names.genes.size()) + " genes of " + names.path);
    // Gene numbers count from 1: gene 1 takes names.genes[0].
    row.name = names.genes[g - 1];
    // The descriptions may be fewer than the genes; a gene past their end gets an empty one,
    // replacing what the row held.
    row.description = g <= names.descriptions.size() ? names.descriptions[g - 1] : std::string();
  }
  return rows;
}

std::size_t name_result_folder(const results::NamesFile& names, const std::string& folder) {
  const std::string clusters_path = results::folder_file(folder, results::clusters_table_file_name);
  const std::string inputs[] = {names.path};
  const std::string final_names[] = {results::clusters_table_file_name};
  common::ResultSet set(folder, final_names, inputs);
  const results::Ranking ranking = results::read_ranking(
      results::TextInput::result_file(results::folder_file(folder, results::relevance_file_name)));
  // Compared with the ranking because the clusters may hold only some genes: names for a larger
  // data set would pass the bound check in named_rows unnoticed.
  results::require_gene_count(names, static_cast<int>(ranking.genes.size()),
                              "the result folder " + folder);
  const std::vector<results::ClustersRow> rows =
      named_rows(results::read_clusters_table(results::TextInput::result_file(clusters_path)),
                 names, clusters_path);
  common::TextWriter out = set.create(results::clusters_table_file_name);
  results::write_clusters_table(out, rows);
  out.close();
  set.commit();
  return rows.size();
}

}  // namespace sampletable
