#include "geneclust/result_files.hpp"

#include <charconv>

#include "common/sample_table.hpp"

namespace geneclust {

std::string cluster_file_name(int cluster) {
  return "Cluster-" + std::to_string(cluster);
}

std::vector<std::string> result_file_names() {
  std::vector<std::string> names = {relevance_file_name, finer_cluster_file_name,
                                    actual_genes_file_name, mean_genes_file_name,
                                    original_gene_file_name};
  for (int n = 1; n <= max_clusters; ++n) names.push_back(cluster_file_name(n));
  return names;
}

bool is_cluster_file_name(std::string_view name) {
  constexpr std::string_view prefix = "Cluster-";
  if (!name.starts_with(prefix)) return false;
  const std::string_view digits = name.substr(prefix.size());
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return error == std::errc{} && end == digits.data() + digits.size() && n >= 1 &&
         n <= max_clusters && cluster_file_name(n) == name;
}

namespace {

// One "finercluster.txt" line: the cluster number, then each value as "%lf\t", negated when
// `negate` (so a zero shows as -0.000000).
void write_member_line(common::TextWriter& out, int cluster, const double* values, int samples,
                       bool negate) {
  out.integer(cluster);
  out.text("\t");
  for (int s = 0; s < samples; ++s) {
    out.fixed(negate ? -values[s] : values[s]);
    out.text("\t");
  }
  out.text("\n");
}

void write_clusters(common::ResultSet& set, const Selection& selection,
                    const GeneColumns& columns) {
  const int samples = selection.samples;
  ColumnScratch scratch(static_cast<std::size_t>(samples));
  auto finer = set.create(finer_cluster_file_name);
  finer.text("Name\t");
  for (int s = 1; s <= samples; ++s) {
    finer.integer(s);
    finer.text("\t");
  }
  finer.text("\n");
  for (int n = 1; n <= selection.cluster_count(); ++n) {
    const GeneCluster& cluster = selection.clusters[static_cast<std::size_t>(n - 1)];
    write_member_line(finer, n, columns.column(cluster.leader - 1, scratch.data()), samples, false);
    auto file = set.create(cluster_file_name(n));
    file.integer(cluster.leader - 1);
    file.text(" 1");
    for (const ClusterMember& member : cluster.members) {
      write_member_line(finer, n, columns.column(member.feature - 1, scratch.data()), samples,
                        member.sign < 0);
      file.text("\n");
      file.integer(member.feature - 1);
      file.text(member.sign < 0 ? " -1" : " 1");
    }
    file.close();
  }
  finer.close();
}

void write_table_file(common::ResultSet& set, const char* name,
                      std::span<const double* const> columns, std::span<const int> labels,
                      int classes) {
  auto out = set.create(name);
  common::write_sample_table(out, static_cast<int>(labels.size()), classes, columns, labels);
  out.close();
}

void write_relevance_file(common::ResultSet& set, const Selection& selection) {
  auto out = set.create(relevance_file_name);
  int position = 0;
  for (const RankedGene& gene : selection.ranking) {
    out.text("\nGene ");
    out.integer(++position);
    out.text("::");
    out.fixed(gene.relevance);
    out.text("\tIndex::");
    out.integer(gene.feature);
  }
  out.close();
}

}  // namespace

void write_result_files(common::ResultSet& set, const Selection& selection,
                        const GeneColumns& columns, std::span<const int> labels, int classes,
                        const ExtraFiles& extra_files) {
  write_clusters(set, selection, columns);

  const int k = selection.cluster_count();
  const auto samples = static_cast<std::size_t>(selection.samples);
  // The k most relevant genes, gathered once: a restricted view computes each column anew.
  std::vector<double> relevant(static_cast<std::size_t>(k) * samples);
  std::vector<const double*> table_columns;
  for (int i = 0; i < k; ++i) {
    double* slot = relevant.data() + static_cast<std::size_t>(i) * samples;
    const double* values =
        columns.column(selection.ranking[static_cast<std::size_t>(i)].feature - 1, slot);
    if (values != slot) std::copy_n(values, samples, slot);
    table_columns.push_back(slot);
  }
  write_table_file(set, actual_genes_file_name, table_columns, labels, classes);

  table_columns.clear();
  for (int i = 0; i < k; ++i) table_columns.push_back(selection.mean_gene(i));
  write_table_file(set, mean_genes_file_name, table_columns, labels, classes);

  auto out = set.create(original_gene_file_name);
  ColumnScratch scratch(samples);
  const double* first_leader =
      k > 0 ? columns.column(selection.clusters[0].leader - 1, scratch.data()) : nullptr;
  for (std::size_t s = 0; s < samples; ++s) {
    out.integer(static_cast<int>(s) + 1);
    out.text(" ");
    if (first_leader) {
      out.fixed(first_leader[s]);
      out.text(" ");
    }
    out.text("\n");
  }
  out.close();

  if (extra_files) extra_files(set, selection);
  write_relevance_file(set, selection);
}

void commit_result_files(common::ResultSet& set) {
  set.commit(is_cluster_file_name);
}

}  // namespace geneclust
