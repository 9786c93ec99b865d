/*
 * Converts between cluster rows in memory and tab-separated text. The writer looks through the
 * rows to settle whether a seventh column is needed, then writes the header and the rows in the
 * order given. The reader settles the same question from the header line, holds each later line to
 * that width, to the cluster order and to the value ranges, and refuses at the first breach, so
 * the rows it returns keep those rules. Counting the clusters relies on that order.
 */
#include "results/clusters_table.hpp"

#include <algorithm>
#include <set>

#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"

namespace results {
namespace {

constexpr std::string_view header = "cluster\trole\tgene\tname\tsign\trelevance";
constexpr std::string_view description_header = "\tdescription";

// `text` with its tabs and line breaks written as blanks.
std::string one_field(std::string text) {
  // Replacement is one for one, so a carriage return followed by a line feed becomes two blanks.
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

void write_clusters_table(common::TextWriter& out, std::span<const ClustersRow> rows) {
  // One described row is enough to give every row the seventh field; rows without a description
  // then end in an empty one.
  const bool described = std::any_of(
      rows.begin(), rows.end(), [](const ClustersRow& row) { return !row.description.empty(); });
  out.text(header);
  if (described) out.text(description_header);
  out.text("\n");
  for (const ClustersRow& row : rows) {
    out.integer(row.cluster);
    out.text(row.leader ? "\tleader\t" : "\tmember\t");
    out.integer(row.gene);
    out.text("\t");
    out.text(one_field(row.name));
    out.text("\t");
    // A sign of 0 is written as 1, because the reader accepts only 1 and -1.
    out.integer(row.sign < 0 ? -1 : 1);
    out.text("\t");
    out.fixed(row.relevance);
    if (described) {
      out.text("\t");
      out.text(one_field(row.description));
    }
    out.text("\n");
  }
}

std::vector<ClustersRow> read_clusters_table(const TextInput& file) {
  const std::vector<std::string_view> lines = file.lines();
  const bool described = !lines.empty() &&
                         lines[0].size() == header.size() + description_header.size() &&
                         lines[0].substr(header.size()) == description_header;
  const std::size_t fields_per_row = described ? 7 : 6;
  // With the description column only the first part of the line is compared here, otherwise the
  // whole line, so a header with any other ending is refused.
  if (lines.empty() || lines[0].substr(0, described ? header.size() : lines[0].size()) != header)
    file.refuse(1,
                "expected the header 'cluster<TAB>role<TAB>gene<TAB>name<TAB>sign<TAB>"
                "relevance', found " +
                    (lines.empty() ? std::string("an empty file") : common::quoted(lines[0])));
  std::vector<ClustersRow> rows;
  std::set<int> genes;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = split_fields(lines[i], '\t');
    ClustersRow row;
    // The number of fields is tested first because the tests after it index into them.
    if (fields.size() != fields_per_row || !common::parse_int32(fields[0], row.cluster) ||
        (fields[1] != "leader" && fields[1] != "member") ||
        !common::parse_int32(fields[2], row.gene) || !common::parse_int32(fields[4], row.sign) ||
        !common::parse_real(fields[5], row.relevance))
      file.refuse(i + 1,
                  "expected 'CLUSTER<TAB>leader|member<TAB>GENE<TAB>NAME<TAB>SIGN<TAB>RELEVANCE', "
                  "found " +
                      common::quoted(lines[i]));
    row.leader = fields[1] == "leader";
    row.name = fields[3];
    if (described) row.description = fields[6];
    const int previous = rows.empty() ? 0 : rows.back().cluster;
    // After a row of cluster 2, a leader must open cluster 3 and a member must belong to cluster
    // 2. The test of previous against 0 refuses a member in the first row even when it gives
    // cluster 0.
    if (row.leader ? row.cluster != previous + 1 : row.cluster != previous || previous == 0)
      file.refuse(i + 1, row.leader
                             ? "expected the leader of cluster " + std::to_string(previous + 1) +
                                   ", found cluster " + std::to_string(row.cluster)
                             : "expected a row of cluster " + std::to_string(previous) +
                                   " or the leader of the next, found a member of cluster " +
                                   std::to_string(row.cluster));
    if (row.sign != 1 && (row.sign != -1 || row.leader))
      file.refuse(i + 1, "the sign of a " +
                             std::string(row.leader ? "leader is 1" : "member is 1 or -1") +
                             ", found " + std::to_string(row.sign));
    if (row.gene < 1)
      file.refuse(i + 1, "gene numbers start at 1, found " + std::to_string(row.gene));
    if (!genes.insert(row.gene).second)
      file.refuse(i + 1, "gene " + std::to_string(row.gene) + " is in two rows");
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(row.relevance >= 0 && row.relevance <= 1))
      file.refuse(i + 1, "the relevance of a gene lies between 0 and 1, found " +
                             common::quoted(fields[5]));
    rows.push_back(std::move(row));
  }
  return rows;
}

int cluster_count(std::span<const ClustersRow> rows) {
  // Cluster numbers rise from 1 without gaps, so the last row holds the count: rows of clusters 1,
  // 1, 2 give 2.
  return rows.empty() ? 0 : rows.back().cluster;
}

}  // namespace results
