#include "report/result_folder.hpp"

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "common/table/token_stream.hpp"
#include "report/text_file.hpp"

namespace report {
namespace {

bool strip_prefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// One line "Gene P::R<TAB>Index::G" of a ranking.
bool parse_ranking_line(std::string_view text, int& position, RankedGene& ranked) {
  const std::vector<std::string_view> fields = split_fields(text, '\t');
  if (fields.size() != 2) return false;
  std::string_view left = fields[0];
  std::string_view right = fields[1];
  const std::size_t colons = left.find("::");
  if (colons == std::string_view::npos) return false;
  std::string_view rank_text = left.substr(0, colons);
  return strip_prefix(rank_text, "Gene ") && common::parse_int32(rank_text, position) &&
         common::parse_real(left.substr(colons + 2), ranked.relevance) &&
         strip_prefix(right, "Index::") && common::parse_int32(right, ranked.gene);
}

// The ranking: an empty first line, then one line per gene.
void read_ranking(const std::string& path, ResultFolder& folder) {
  const TextFile file(path);
  const std::vector<std::string_view> lines = file.lines();
  if (lines.empty() || !lines[0].empty())
    file.refuse(1, "expected the empty first line of a ranking, found " +
                       (lines.empty() ? std::string("an empty file") : common::quoted(lines[0])));
  if (lines.size() < 2) file.refuse("holds no gene");
  const int genes = static_cast<int>(lines.size() - 1);
  folder.rank_of_gene.assign(static_cast<std::size_t>(genes), 0);
  for (int rank = 1; rank <= genes; ++rank) {
    const std::size_t line = static_cast<std::size_t>(rank) + 1;
    const std::string_view text = lines[line - 1];
    int position = 0;
    RankedGene ranked;
    if (!parse_ranking_line(text, position, ranked))
      file.refuse(line, "expected 'Gene <rank>::<relevance><TAB>Index::<gene>', found " +
                            common::quoted(text));
    const int gene = ranked.gene;
    if (!(ranked.relevance >= 0 && ranked.relevance <= 1))
      file.refuse(line,
                  "the relevance of a gene lies between 0 and 1, found " + common::quoted(text));
    if (position != rank)
      file.refuse(line,
                  "expected rank " + std::to_string(rank) + ", found " + std::to_string(position));
    if (gene < 1 || gene > genes)
      file.refuse(line, "gene " + std::to_string(gene) + " is outside 1.." + std::to_string(genes) +
                            ", the genes this ranking holds");
    int& rank_of = folder.rank_of_gene[static_cast<std::size_t>(gene - 1)];
    if (rank_of != 0)
      file.refuse(line, "gene " + std::to_string(gene) + " is ranked twice (also at rank " +
                            std::to_string(rank_of) + ")");
    rank_of = rank;
    folder.ranking.push_back(ranked);
  }
}

// The three header counts, checked before the table is read so that a negative or absent
// count gets a message of its own.
void check_table_header(const std::string& path) {
  common::TokenStream tokens(path);
  const char* const names[] = {"samples", "columns", "classes"};
  for (int i = 0; i < 3; ++i) {
    std::string_view token;
    int count = 0;
    if (!tokens.next(token) || !common::parse_int32(token, count) || count < 0)
      common::fail(common::Fault::input_file,
                   path + ": header: expected the number of " + names[i] +
                       " (a whole number of 0 or more), found " +
                       (token.data() ? common::quoted(token) : std::string("the end of the file")));
    if (i == 0 && count == 0)
      common::fail(common::Fault::input_file, path + ": header: the table holds no samples");
  }
}

common::SampleTable<double> read_result_table(const std::string& path) {
  check_table_header(path);
  return common::read_sample_table<double>(path, /*refuse_empty=*/false);
}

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
  for (int s = 0; s < means.samples; ++s)
    if (means.labels[static_cast<std::size_t>(s)] != relevant.labels[static_cast<std::size_t>(s)])
      refuse("the label of sample " + std::to_string(s + 1) + " differs");
}

// "COLUMN 1" for the leader, then "COLUMN 1" or "COLUMN -1" per member; a gene belongs to
// one cluster at most. `owner` holds each gene's cluster (0 for none) across the files.
std::vector<ClusterGene> read_cluster(const std::string& path, int cluster, int genes,
                                      std::vector<int>& owner) {
  if (!path_exists(path))
    common::fail(common::Fault::input_file, path + ": missing: the result tables hold " +
                                                std::to_string(cluster) + " or more clusters");
  const TextFile file(path);
  const std::vector<std::string_view> lines = file.lines();
  if (lines.empty()) file.refuse("is empty: expected the cluster's leader");
  std::vector<ClusterGene> members;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = split_fields(lines[i], ' ');
    int column = 0;
    ClusterGene member;
    if (fields.size() != 2 || !common::parse_int32(fields[0], column) ||
        !common::parse_int32(fields[1], member.sign) || (member.sign != 1 && member.sign != -1))
      file.refuse(i + 1, "expected '<0-based column> 1' or '<column> -1', found " +
                             common::quoted(lines[i]));
    if (i == 0 && member.sign != 1) file.refuse(1, "the leader must have the sign 1");
    if (column < 0 || column >= genes)
      file.refuse(i + 1, "column " + std::to_string(column) + " is outside 0.." +
                             std::to_string(genes - 1) + ", the genes of the ranking");
    member.gene = column + 1;
    int& owned_by = owner[static_cast<std::size_t>(column)];
    if (owned_by != 0)
      file.refuse(i + 1, "column " + std::to_string(column) + " is already in cluster " +
                             std::to_string(owned_by));
    owned_by = cluster;
    members.push_back(member);
  }
  return members;
}

}  // namespace

std::string folder_file(const std::string& dir, const std::string& name) {
  if (dir == ".") return name;
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

ResultFolder read_result_folder(const std::string& dir) {
  ResultFolder folder;
  folder.dir = dir;
  read_ranking(folder_file(dir, "RelevanceValues_1.txt"), folder);

  const std::string relevant_path = folder_file(dir, "actualgenes.txt");
  const std::string means_path = folder_file(dir, "meangenes.txt");
  folder.relevant = read_result_table(relevant_path);
  folder.means = read_result_table(means_path);
  check_alike(folder.means, means_path, folder.relevant, relevant_path);
  if (folder.relevant.genes > folder.gene_count())
    common::fail(common::Fault::input_file,
                 relevant_path + ": holds " + std::to_string(folder.relevant.genes) +
                     " genes, more than the " + std::to_string(folder.gene_count()) +
                     " of the ranking");

  std::vector<int> owner(static_cast<std::size_t>(folder.gene_count()), 0);
  const int clusters = folder.relevant.genes;
  for (int n = 1; n <= clusters; ++n)
    folder.clusters.push_back(read_cluster(folder_file(dir, "Cluster-" + std::to_string(n)), n,
                                           folder.gene_count(), owner));
  while (path_exists(
      folder_file(dir, "Cluster-" + std::to_string(clusters + folder.stale_cluster_files + 1))))
    ++folder.stale_cluster_files;
  return folder;
}

}  // namespace report
