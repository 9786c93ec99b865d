/*
 * Writes and reads the lines of a cluster file, converting between 0-based columns on disk and
 * 1-based gene numbers in memory. Reading checks each line for shape, range and ownership in that
 * order, and the shared owner table carries the ownership from one file to the next.
 */
#include "results/cluster_file.hpp"

#include <string>

#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"

namespace results {

void write_cluster_file(common::TextWriter& out, std::span<const ClusterGene> genes) {
  for (std::size_t i = 0; i < genes.size(); ++i) {
    if (i > 0) out.text("\n");
    out.integer(genes[i].gene - 1);
    out.text(genes[i].sign < 0 ? " -1" : " 1");
  }
}

// "12 -1" gives gene 13 with sign -1. The split is at the first blank, so a second blank spoils
// the sign; on failure `gene` is left unchanged.
bool parse_cluster_line(std::string_view line, ClusterGene& gene) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return false;
  const std::string_view sign = line.substr(blank + 1);
  int column = 0;
  // A column of INT_MAX has no gene number; it is outside every table anyway.
  if (!common::parse_int32(line.substr(0, blank), column) || column == 2147483647) return false;
  if (sign != "1" && sign != "-1") return false;
  gene.gene = column + 1;
  gene.sign = sign == "1" ? 1 : -1;
  return true;
}

std::vector<ClusterGene> read_cluster_file(const TextInput& file, int cluster, int genes,
                                           std::vector<int>& owner) {
  const std::vector<std::string_view> lines = file.lines();
  if (lines.empty()) file.refuse("is empty: expected the cluster's leader");
  std::vector<ClusterGene> members;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ClusterGene member;
    if (!parse_cluster_line(lines[i], member))
      file.refuse(i + 1, "expected '<0-based column> 1' or '<column> -1', found " +
                             common::quoted(lines[i]));
    if (i == 0 && member.sign != 1) file.refuse(1, "the leader must have the sign 1");
    const int column = member.gene - 1;
    // Must come before the lookup in `owner`, which needs an entry for each of the `genes`
    // columns.
    if (column < 0 || column >= genes)
      file.refuse(i + 1, "column " + std::to_string(column) + " is outside 0.." +
                             std::to_string(genes - 1) + ", the genes of the ranking");
    int& owned_by = owner[static_cast<std::size_t>(column)];
    if (owned_by != 0)
      file.refuse(i + 1, "column " + std::to_string(column) + " is already in cluster " +
                             std::to_string(owned_by));
    // Claiming the column at once also catches a repeat within the same file. `cluster` must not
    // be 0, which stands for unowned.
    owned_by = cluster;
    members.push_back(member);
  }
  return members;
}

}  // namespace results
