/*
 * Reads a result folder into a ResultFolder and lets it through only when its files agree. The
 * ranking comes first, since its gene count bounds the two tables and the cluster files. The
 * column count of the tables then says how many cluster files have to exist. The optional clusters
 * table is read last, because it is compared row by row with the clusters and the ranking already
 * loaded.
 */
#include "report/result_folder.hpp"

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "common/table/token_stream.hpp"
#include "results/clusters_table.hpp"
#include "results/text_input.hpp"

namespace report {
namespace {

// The three header counts, checked before the table is read so that a negative or absent
// count gets a message of its own.
void check_table_header(const std::string& path) {
  common::TokenStream tokens(path);
  const char* const names[] = {"samples", "columns", "classes"};
  for (int i = 0; i < 3; ++i) {
    std::string_view token;
    int count = 0;
    // A token whose data is still null means that the stream ended before giving one, which the
    // message tells apart from a token that is no count.
    if (!tokens.next(token) || !common::parse_int32(token, count) || count < 0)
      common::fail(common::Fault::input_file,
                   path + ": header: expected the number of " + names[i] +
                       " (a whole number of 0 or more), found " +
                       (token.data() ? common::quoted(token) : std::string("the end of the file")));
    // Only the sample count must be above 0. A table of 0 columns passes, and read_result_folder
    // then expects no cluster files.
    if (i == 0 && count == 0)
      common::fail(common::Fault::input_file, path + ": header: the table holds no samples");
  }
}

common::SampleTable<double> read_result_table(const std::string& path) {
  results::check_result_file(path);
  check_table_header(path);
  return common::read_sample_table<double>(path, /*refuse_empty=*/false);
}

// The two tables describe the same samples, so their counts and class labels must match; the
// expression values are not compared.
void check_alike(const common::SampleTable<double>& means, const std::string& means_path,
                 const common::SampleTable<double>& relevant, const std::string& relevant_path) {
  auto refuse = [&](const std::string& what) {
    common::fail(common::Fault::input_file, means_path + ": " + what + " (" + relevant_path + ")");
  };
  if (means.samples != relevant.samples || means.genes != relevant.genes ||
      means.classes != relevant.classes)
    refuse("the header " + std::to_string(means.samples) + " " + std::to_string(means.genes) + " " +
           std::to_string(means.classes) + " differs from " + std::to_string(relevant.samples) +
           " " + std::to_string(relevant.genes) + " " + std::to_string(relevant.classes));
  // Equal sample counts were established above, so one index serves both label lists.
  for (int s = 0; s < means.samples; ++s)
    if (means.labels[static_cast<std::size_t>(s)] != relevant.labels[static_cast<std::size_t>(s)])
      refuse("the label of sample " + std::to_string(s + 1) + " differs");
}

// clusters.tsv lists the genes of the Cluster-n files, in their order and with their signs, and
// each gene's relevance as the ranking gives it: otherwise the folder holds files of two runs.
void check_clusters_table(const ResultFolder& folder, const results::TextInput& file) {
  const std::vector<results::ClustersRow> rows = results::read_clusters_table(file);
  const int listed = results::cluster_count(rows);
  if (listed != folder.cluster_count())
    file.refuse("lists " + std::to_string(listed) + " clusters, but the result tables hold " +
                std::to_string(folder.cluster_count()) +
                " (the folder holds files of two runs; run geneclust again)");
  // `row` runs through the table once while the loops go through the clusters in order, so the
  // same genes in another order are refused as well.
  std::size_t row = 0;
  for (int n = 1; n <= folder.cluster_count(); ++n) {
    for (const ClusterGene& gene : folder.clusters[static_cast<std::size_t>(n - 1)]) {
      // Null once the table has run out of rows, which makes a table that is too short fail at the
      // first gene it lacks.
      const results::ClustersRow* found = row < rows.size() ? &rows[row] : nullptr;
      // The tests run from left to right: the null test guards the rest, and the gene range test
      // comes before the lookup. Relevance is found by way of the rank: for gene 7 at rank 3,
      // rank_of_gene[6] is 3 and ranking[2] holds the value. The comparison is exact, without a
      // tolerance.
      const bool agrees =
          found && found->cluster == n && found->gene == gene.gene && found->sign == gene.sign &&
          found->gene <= folder.gene_count() &&
          found->relevance ==
              folder
                  .ranking[static_cast<std::size_t>(
                      folder.rank_of_gene[static_cast<std::size_t>(found->gene - 1)] - 1)]
                  .relevance;
      if (!agrees)
        file.refuse(row + 2, "differs from " + results::cluster_file_name(n) +
                                 " or from the ranking (the folder holds files of two runs; run "
                                 "geneclust again)");
      ++row;
    }
  }
  // The loops stop at the last gene of the cluster files, so surplus rows show only here.
  if (row != rows.size())
    file.refuse(row + 2,
                "lists more genes than the Cluster-n files (the folder holds files of "
                "two runs; run geneclust again)");
}

}  // namespace

ResultFolder read_result_folder(const std::string& dir) {
  ResultFolder folder;
  folder.dir = dir;
  results::Ranking ranking = results::read_ranking(
      results::TextInput::result_file(folder_file(dir, "RelevanceValues_1.txt")));
  folder.ranking = std::move(ranking.genes);
  folder.rank_of_gene = std::move(ranking.rank_of_gene);

  const std::string relevant_path = folder_file(dir, "actualgenes.txt");
  const std::string means_path = folder_file(dir, "meangenes.txt");
  folder.relevant = read_result_table(relevant_path);
  folder.means = read_result_table(means_path);
  check_alike(folder.means, means_path, folder.relevant, relevant_path);
  // The table holds one gene of the ranking per cluster, so it cannot have more columns than the
  // ranking has genes.
  if (folder.relevant.genes > folder.gene_count())
    common::fail(common::Fault::input_file,
                 relevant_path + ": holds " + std::to_string(folder.relevant.genes) +
                     " genes, more than the " + std::to_string(folder.gene_count()) +
                     " of the ranking");

  // One entry per gene, declared outside the loop so that each read_cluster_file call is given the
  // same vector. Clusters are numbered from 1, so 0 is no cluster's number.
  std::vector<int> owner(static_cast<std::size_t>(folder.gene_count()), 0);
  const int clusters = folder.relevant.genes;
  for (int n = 1; n <= clusters; ++n) {
    const std::string path = folder_file(dir, results::cluster_file_name(n));
    if (!results::path_exists(path))
      common::fail(common::Fault::input_file, path + ": missing: the result tables hold " +
                                                  std::to_string(n) + " or more clusters");
    // Appending in order of n puts cluster n at index n - 1, which check_clusters_table relies on.
    folder.clusters.push_back(results::read_cluster_file(results::TextInput::result_file(path), n,
                                                         folder.gene_count(), owner));
  }
  // Counts on from the last cluster and stops at the first gap: with 4 clusters and files 5, 6 and
  // 8 present, the count is 2 and file 8 goes unnoticed.
  while (results::path_exists(
      folder_file(dir, results::cluster_file_name(clusters + folder.stale_cluster_files + 1))))
    ++folder.stale_cluster_files;
  const std::string table_path = folder_file(dir, results::clusters_table_file_name);
  if (results::path_exists(table_path)) {
    check_clusters_table(folder, results::TextInput::result_file(table_path));
    // Reached only when the check did not throw, so the flag stands for a table that agrees and
    // not merely one that exists.
    folder.has_clusters_table = true;
  }
  return folder;
}

}  // namespace report
