#include "geneclust/result_files.hpp"

#include <vector>

#include "common/sample_table.hpp"

namespace geneclust {

namespace {

void write_summary(std::span<const gene_record> records, int cluster_count,
                   common::TextWriter& console) {
  console.text("\nNumber of Clusters:");
  console.integer(cluster_count, 3);
  console.text("\n----------------------\n");
  for (const gene_record& record : records) {
    if (record.rank == -1 || record.rank == 0) continue;
    console.text("Rank:");
    console.integer(record.rank);
    console.text("\tFeature:");
    console.integer(record.feature);
    console.text("\tSimilarity:");
    console.integer(record.similarity);
    console.text("\tRelevance:");
    console.fixed(record.relevance);
    console.text("\n");
  }
}

void write_table_file(const char* name, std::span<const double* const> columns,
                      std::span<const int> labels, int classes) {
  auto out = common::TextWriter::create(name);
  common::write_sample_table(out, static_cast<int>(labels.size()), classes, columns, labels);
  out.close();
}

}  // namespace

void write_result_files(const common::RowMatrix<double>& by_gene, std::span<const int> labels,
                        int classes, std::span<const gene_record> records,
                        const ClusterSet& clusters, common::TextWriter& console) {
  const int k = clusters.cluster_count;
  write_summary(records, k, console);

  std::vector<const double*> columns;
  for (int i = 0; i < k; ++i)
    columns.push_back(by_gene[records[static_cast<std::size_t>(i)].feature - 1]);
  write_table_file("actualgenes.txt", columns, labels, classes);

  columns.clear();
  for (int i = 0; i < k; ++i) columns.push_back(clusters.representative[i]);
  write_table_file("meangenes.txt", columns, labels, classes);

  auto out = common::TextWriter::create("originalgene.txt");
  const double* first_leader = k > 0 ? by_gene[clusters.leaders[0] - 1] : nullptr;
  const int samples = static_cast<int>(labels.size());
  for (int s = 0; s < samples; ++s) {
    out.integer(s + 1);
    out.text(" ");
    if (first_leader) {
      out.fixed(first_leader[s]);
      out.text(" ");
    }
    out.text("\n");
  }
  out.close();
}

}  // namespace geneclust
