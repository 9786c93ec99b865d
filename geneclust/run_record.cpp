/*
 * Turns a finished selection and the facts of its run into the rows and the record that results/
 * writes out. Building the record is separate from staging it, so a caller can hold it in between,
 * while the table needs only the selection and the gene names. Both writers create their file in
 * the caller's set, fill it and close it.
 */
#include "geneclust/run_record.hpp"

#include <utility>
#include <vector>

#include "common/base/version.hpp"
#include "results/clusters_table.hpp"
#include "results/file_names.hpp"

namespace geneclust {

results::RunRecord make_run_record(const char* program, int argc, char** argv,
                                   const std::string& input_path,
                                   std::optional<results::InputFingerprint> fingerprint,
                                   int samples, int genes, int classes, double threshold) {
  results::RunRecord record;
  record.program = program;
  record.version = common::version;
  // A null entry ends the copy even when argc promises more, since no string can be built from it.
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) record.command_line.emplace_back(argv[i]);
  record.input = {input_path, std::move(fingerprint), samples, genes, classes};
  record.threshold = threshold;
  return record;
}

void write_clusters_tsv(common::ResultSet& set, const Selection& selection,
                        std::span<const std::string> gene_names) {
  // Each gene's own relevance, by gene number.
  std::vector<double> relevance_of(selection.ranking.size() + 1, 0.0);
  // Re-indexes the ranking by gene number, leaving slot 0 unused: genes ranked 3, 1, 2 fill slots
  // 3, 1 and 2 of four. Numbers without a slot are skipped.
  for (const RankedGene& gene : selection.ranking)
    if (gene.feature >= 1 && static_cast<std::size_t>(gene.feature) < relevance_of.size())
      relevance_of[static_cast<std::size_t>(gene.feature)] = gene.relevance;
  const auto row = [&](int cluster, bool leader, int gene, int sign) {
    results::ClustersRow r;
    r.cluster = cluster;
    r.leader = leader;
    r.gene = gene;
    if (gene >= 1 && static_cast<std::size_t>(gene) <= gene_names.size())
      r.name = gene_names[static_cast<std::size_t>(gene - 1)];
    r.sign = sign;
    r.relevance = gene >= 1 && static_cast<std::size_t>(gene) < relevance_of.size()
                      ? relevance_of[static_cast<std::size_t>(gene)]
                      : 0.0;
    return r;
  };
  std::vector<results::ClustersRow> rows;
  for (int n = 1; n <= selection.cluster_count(); ++n) {
    const GeneCluster& cluster = selection.clusters[static_cast<std::size_t>(n - 1)];
    rows.push_back(row(n, true, cluster.leader, 1));
    // A member's stored degree is the cluster's, so it stays out of the row; a sign of 0 becomes
    // 1.
    for (const ClusterMember& member : cluster.members)
      rows.push_back(row(n, false, member.feature, member.sign < 0 ? -1 : 1));
  }
  auto out = set.create(results::clusters_table_file_name);
  results::write_clusters_table(out, rows);
  out.close();
}

void write_run_json(common::ResultSet& set, const results::RunRecord& record) {
  auto out = set.create(results::run_record_file_name);
  results::write_run_record(out, record);
  out.close();
}

}  // namespace geneclust
