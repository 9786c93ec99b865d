/*
 * Writes, parses and checks a ranking of genes by relevance. The line parser judges only the shape
 * of one line; the whole-file reader calls it for each line after the first and adds the checks
 * that need context, namely the rank order, the gene range and repeats. It fills two views of the
 * same data, genes by rank and ranks by gene, which are inverse to each other once it returns.
 */
#include "results/ranking_file.hpp"

#include <string>

#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"

namespace results {
namespace {

// `text` is shortened only on success; otherwise it is left as it was.
bool strip_prefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

void write_ranking_line(common::TextWriter& out, int rank, double relevance, int gene) {
  out.text("\nGene ");
  out.integer(rank);
  out.text("::");
  out.fixed(relevance);
  out.text("\tIndex::");
  out.integer(gene);
}

// "Gene 3::0.250000<TAB>Index::17" gives rank 3, relevance 0.25 and gene 17. The values are stored
// as the tests proceed, so after a false result `rank` and `ranked` may be partly changed and must
// not be used.
bool parse_ranking_line(std::string_view line, int& rank, RankedGene& ranked) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  std::string_view left = line.substr(0, tab);
  std::string_view right = line.substr(tab + 1);
  const std::size_t colons = left.find("::");
  if (colons == std::string_view::npos) return false;
  std::string_view rank_text = left.substr(0, colons);
  return strip_prefix(rank_text, "Gene ") && common::parse_int32(rank_text, rank) &&
         common::parse_real(left.substr(colons + 2), ranked.relevance) &&
         strip_prefix(right, "Index::") && common::parse_int32(right, ranked.gene);
}

Ranking read_ranking(const TextInput& file) {
  const std::vector<std::string_view> lines = file.lines();
  if (lines.empty() || !lines[0].empty())
    file.refuse(1, "expected the empty first line of a ranking, found " +
                       (lines.empty() ? std::string("an empty file") : common::quoted(lines[0])));
  if (lines.size() < 2) file.refuse("holds no gene");
  // Every line but the empty first one counts as a gene, so four lines mean three genes, and gene
  // numbers may then run from 1 to 3.
  const int genes = static_cast<int>(lines.size() - 1);
  Ranking ranking;
  ranking.genes.reserve(static_cast<std::size_t>(genes));
  // Ranks start at 1, so 0 marks a gene not yet seen.
  ranking.rank_of_gene.assign(static_cast<std::size_t>(genes), 0);
  for (int rank = 1; rank <= genes; ++rank) {
    const std::size_t line = static_cast<std::size_t>(rank) + 1;
    const std::string_view text = lines[line - 1];
    int position = 0;
    RankedGene ranked;
    if (!parse_ranking_line(text, position, ranked))
      file.refuse(line, "expected 'Gene <rank>::<relevance><TAB>Index::<gene>', found " +
                            common::quoted(text));
    // The negated form refuses a NaN as well.
    if (!(ranked.relevance >= 0 && ranked.relevance <= 1))
      file.refuse(line,
                  "the relevance of a gene lies between 0 and 1, found " + common::quoted(text));
    if (position != rank)
      file.refuse(line,
                  "expected rank " + std::to_string(rank) + ", found " + std::to_string(position));
    if (ranked.gene < 1 || ranked.gene > genes)
      file.refuse(line, "gene " + std::to_string(ranked.gene) + " is outside 1.." +
                            std::to_string(genes) + ", the genes this ranking holds");
    // A reference, so that the test for a repeat and the later store use the same slot. As M lines
    // must name M different genes within 1..M, no slot is still 0 at the end.
    int& rank_of = ranking.rank_of_gene[static_cast<std::size_t>(ranked.gene - 1)];
    if (rank_of != 0)
      file.refuse(line, "gene " + std::to_string(ranked.gene) + " is ranked twice (also at rank " +
                            std::to_string(rank_of) + ")");
    rank_of = rank;
    ranking.genes.push_back(ranked);
  }
  return ranking;
}

}  // namespace results
