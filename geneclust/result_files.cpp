/*
 * Turns a finished selection into files staged in one ResultSet, and commits them in a separate
 * step. write_result_files sets the order: the cluster files, the two sample tables, the first
 * leader's values, the extra files if given, and the relevance ranking. A file created here is
 * filled and closed before the next one is begun. Gene numbers are 1-based in a Selection but
 * 0-based in GeneColumns::column, so 1 is subtracted at each lookup. Long outputs go through
 * common::write_items, whose callbacks may run on pool threads and therefore only read what they
 * share.
 */
#include "geneclust/result_files.hpp"

#include <algorithm>

#include "common/output/ordered_text.hpp"
#include "common/table/sample_table.hpp"
#include "results/cluster_file.hpp"
#include "results/ranking_file.hpp"

namespace geneclust {

using results::actual_genes_file_name;
using results::finer_cluster_file_name;
using results::mean_genes_file_name;
using results::original_gene_file_name;
using results::relevance_file_name;

// cluster_file_number gives 0 for a name that is not a cluster file, which cannot clash with a
// real number because clusters count from 1.
bool is_cluster_file_name(std::string_view name) {
  return results::cluster_file_number(name) != 0;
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

// Items of about this many bytes are formatted together on one thread.
constexpr int chunk_bytes = 1 << 16;

// The inner max keeps a size of 0 from dividing by zero, and the outer one gives an item larger
// than a chunk a chunk of its own. With 100 samples at 10 bytes a value, 65536 / 1000 gives 65
// lines; with 10000 samples the quotient is 0 and becomes 1.
int items_per_chunk(std::size_t bytes_per_item) {
  return static_cast<int>(
      std::max<std::size_t>(1, chunk_bytes / std::max<std::size_t>(1, bytes_per_item)));
}

void write_clusters(common::ResultSet& set, const Selection& selection, const GeneColumns& columns,
                    common::ThreadPool* pool) {
  const int samples = selection.samples;
  auto finer = set.create(finer_cluster_file_name);
  finer.text("Name\t");
  for (int s = 1; s <= samples; ++s) {
    finer.integer(s);
    finer.text("\t");
  }
  finer.text("\n");
  // A line per leader and member, cluster by cluster, in acceptance order.
  struct Line {
    int cluster;
    int feature;
    bool negate;
  };
  std::vector<Line> lines;
  for (int n = 1; n <= selection.cluster_count(); ++n) {
    const GeneCluster& cluster = selection.clusters[static_cast<std::size_t>(n - 1)];
    lines.push_back({n, cluster.leader, false});
    for (const ClusterMember& member : cluster.members)
      lines.push_back({n, member.feature, member.sign < 0});
  }
  common::write_items(finer, static_cast<int>(lines.size()),
                      items_per_chunk(static_cast<std::size_t>(samples) * 10), pool,
                      [&](common::TextWriter& out, int i) {
                        const Line& line = lines[static_cast<std::size_t>(i)];
                        // Local to the call, since several calls may run at once and column may
                        // compute its values into this buffer.
                        ColumnScratch scratch(static_cast<std::size_t>(samples));
                        write_member_line(out, line.cluster,
                                          columns.column(line.feature - 1, scratch.data()), samples,
                                          line.negate);
                      });
  finer.close();
  for (int n = 1; n <= selection.cluster_count(); ++n) {
    const GeneCluster& cluster = selection.clusters[static_cast<std::size_t>(n - 1)];
    // The leader is entry 0 with sign 1; a member's sign is reduced to -1 or 1, and 0 would count
    // as 1.
    std::vector<results::ClusterGene> genes = {{cluster.leader, 1}};
    for (const ClusterMember& member : cluster.members)
      genes.push_back({member.feature, member.sign < 0 ? -1 : 1});
    auto file = set.create(results::cluster_file_name(n));
    results::write_cluster_file(file, genes);
    file.close();
  }
}

void write_table_file(common::ResultSet& set, const char* name,
                      std::span<const double* const> columns, std::span<const int> labels,
                      int classes, common::ThreadPool* pool) {
  auto out = set.create(name);
  common::write_sample_table(out, static_cast<int>(labels.size()), classes, columns, labels, pool);
  out.close();
}

void write_relevance_file(common::ResultSet& set, const Selection& selection,
                          common::ThreadPool* pool) {
  auto out = set.create(relevance_file_name);
  common::write_items(out, static_cast<int>(selection.ranking.size()), items_per_chunk(40), pool,
                      [&](common::TextWriter& entry, int i) {
                        const RankedGene& gene = selection.ranking[static_cast<std::size_t>(i)];
                        results::write_ranking_line(entry, i + 1, gene.relevance, gene.feature);
                      });
  out.close();
}

}  // namespace

void write_result_files(common::ResultSet& set, const Selection& selection,
                        const GeneColumns& columns, std::span<const int> labels, int classes,
                        const ExtraFiles& extra_files, common::ThreadPool* pool) {
  write_clusters(set, selection, columns, pool);

  const int k = selection.cluster_count();
  const auto samples = static_cast<std::size_t>(selection.samples);
  // The k most relevant genes, gathered once: a restricted view computes each column anew.
  std::vector<double> relevant(static_cast<std::size_t>(k) * samples);
  std::vector<const double*> table_columns;
  for (int i = 0; i < k; ++i) {
    double* slot = relevant.data() + static_cast<std::size_t>(i) * samples;
    const double* values =
        columns.column(selection.ranking[static_cast<std::size_t>(i)].feature - 1, slot);
    // column may return a pointer to values held elsewhere instead of filling slot; the copy gives
    // both cases the same layout.
    if (values != slot) std::copy_n(values, samples, slot);
    table_columns.push_back(slot);
  }
  write_table_file(set, actual_genes_file_name, table_columns, labels, classes, pool);

  table_columns.clear();
  for (int i = 0; i < k; ++i) table_columns.push_back(selection.mean_gene(i));
  write_table_file(set, mean_genes_file_name, table_columns, labels, classes, pool);

  auto out = set.create(original_gene_file_name);
  // Declared outside the callback because first_leader may point into it, so it has to last until
  // write_items returns.
  ColumnScratch scratch(samples);
  const double* first_leader =
      k > 0 ? columns.column(selection.clusters[0].leader - 1, scratch.data()) : nullptr;
  common::write_items(out, static_cast<int>(samples), items_per_chunk(20), pool,
                      [&](common::TextWriter& row, int s) {
                        row.integer(s + 1);
                        row.text(" ");
                        if (first_leader) {
                          row.fixed(first_leader[s]);
                          row.text(" ");
                        }
                        row.text("\n");
                      });
  out.close();

  if (extra_files) extra_files(set, selection);
  write_relevance_file(set, selection, pool);
}

void commit_result_files(common::ResultSet& set) {
  // If an earlier run left Cluster-1 to Cluster-5 and this one wrote three, the predicate lets
  // Cluster-4 and Cluster-5 be recognised as leftovers.
  set.commit(is_cluster_file_name);
}

}  // namespace geneclust
