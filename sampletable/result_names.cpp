/*
 * Appends gene names to the lines of a geneclust result. The lines are read into memory first,
 * because detect_kind may have to search all of them before the first can be annotated. The kind
 * then selects the parser for each line, and the number it yields is brought to count from 1,
 * checked against the names and used as an index into them. The parsers report failure by
 * returning false; annotate_result decides whether that refuses the file or leaves the line as it
 * is.
 */
#include "sampletable/result_names.hpp"

#include <optional>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "results/cluster_file.hpp"
#include "results/ranking_file.hpp"
#include "sampletable/fields.hpp"
#include "sampletable/line_reader.hpp"

namespace sampletable {
namespace {

// On a mismatch `text` is left untouched; on success it starts just after the prefix, so calls can
// be chained with &&.
bool take_prefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Takes the integer at the start of `text`, up to `stop` or the end.
bool take_integer(std::string_view& text, char stop, int& value) {
  std::size_t end = text.find(stop);
  if (end == std::string_view::npos) end = text.size();
  if (!common::parse_int32(text.substr(0, end), value)) return false;
  // The stop character stays in `text`, so the caller has to take it as part of its next prefix.
  text.remove_prefix(end);
  return true;
}

// "Gene P::R\tIndex::G": the gene number G.
bool relevance_gene(std::string_view line, int& gene) {
  int rank = 0;
  results::RankedGene ranked;
  if (!results::parse_ranking_line(line, rank, ranked)) return false;
  gene = ranked.gene;
  return true;
}

// "I 1" or "I -1": the column index I.
bool cluster_index(std::string_view line, int& index) {
  results::ClusterGene gene;
  if (!results::parse_cluster_line(line, gene)) return false;
  // The parsed gene number is one more than the column in the file, so "4 1" gives index 4.
  index = gene.gene - 1;
  return true;
}

// "Rank:K\tFeature:G\t...": the gene number G.
bool summary_gene(std::string_view line, int& gene) {
  int rank = 0;
  // "Rank:3\tFeature:17\t0.5" gives gene 17. The last prefix requires a tab after the gene number,
  // so a line that ends there is not a summary line.
  return take_prefix(line, "Rank:") && take_integer(line, '\t', rank) &&
         take_prefix(line, "\tFeature:") && take_integer(line, '\t', gene) &&
         take_prefix(line, "\t");
}

struct ResultLines {
  std::vector<std::string> lines;
  std::string path;
};

ResultLines read_lines(LineReader& in) {
  ResultLines result;
  std::string line;
  while (in.next(line)) result.lines.push_back(line);
  result.path = in.path();
  return result;
}

[[noreturn]] void refuse_line(const ResultLines& result, std::size_t i, const std::string& what) {
  // `i` counts from 0, while messages count lines from 1.
  common::fail(common::Fault::input_file, result.path + ":" + std::to_string(i + 1) + ": " + what);
}

// The first line that is not empty decides between a ranking and a cluster file. If it is neither,
// a summary line is searched for in the whole text, since other output may come before it.
ResultKind detect_kind(const ResultLines& result) {
  int number = 0;
  for (std::size_t i = 0; i < result.lines.size(); ++i) {
    const std::string& line = result.lines[i];
    if (line.empty()) continue;
    // A malformed ranking line is still a ranking: annotate_result refuses it with its line.
    if (line.rfind("Gene ", 0) == 0) return ResultKind::relevance;
    if (cluster_index(line, number)) return ResultKind::cluster;
    if (line.rfind("Name\t", 0) == 0)
      refuse_line(result, i,
                  "finercluster.txt holds the members' values, not their gene numbers; "
                  "name the genes of the Cluster-<n> files instead");
    // Later lines are not tried as rankings or clusters, so a stray "5 1" deep in other output
    // cannot decide the kind.
    break;
  }
  for (const std::string& line : result.lines)
    if (summary_gene(line, number)) return ResultKind::summary;
  common::fail(common::Fault::input_file,
               result.path +
                   ": not a result of geneclust with gene numbers: expected "
                   "RelevanceValues_1.txt, a Cluster-<n> file or geneclust's standard output "
                   "with its cluster summary");
}

}  // namespace

AnnotatedResult annotate_result(const std::vector<std::string>& names,
                                const std::string& names_path, LineReader& in) {
  const ResultLines result = read_lines(in);
  AnnotatedResult annotated{detect_kind(result), {}};
  const int genes = static_cast<int>(names.size());
  for (std::size_t i = 0; i < result.lines.size(); ++i) {
    const std::string& line = result.lines[i];
    // The line is copied before it is parsed, so a line that names no gene still reaches the
    // result.
    annotated.text += line;
    int number = 0;
    std::optional<int> gene;  // the gene the line names, from 1
    switch (annotated.kind) {
      case ResultKind::relevance:
        if (line.empty()) break;
        if (!relevance_gene(line, number))
          refuse_line(result, i,
                      "expected 'Gene <position>::<relevance><TAB>Index::<gene>', found " +
                          common::quoted(line));
        gene = number;
        break;
      case ResultKind::cluster:
        if (line.empty()) break;
        if (!cluster_index(line, number))
          refuse_line(result, i,
                      "expected '<column> 1' or '<column> -1', found " + common::quoted(line));
        // Checked here rather than by the common range check below, so that the message speaks of
        // columns as the file does. With 5 names, column 4 becomes gene 5 and column 5 is refused.
        if (number < 0 || number >= genes)
          refuse_line(result, i,
                      "column " + std::to_string(number) + " is beyond the " +
                          std::to_string(genes) + " genes (columns 0.." +
                          std::to_string(genes - 1) + ") of " + names_path);
        gene = number + 1;
        break;
      case ResultKind::summary:
        // A line that does not parse is ordinary output here and is kept without a name.
        if (summary_gene(line, number)) gene = number;
        break;
    }
    if (gene) {
      // This must come before the lookup, as operator[] does not check its index.
      if (*gene < 1 || *gene > genes)
        refuse_line(result, i,
                    "gene " + std::to_string(*gene) + " is beyond the " + std::to_string(genes) +
                        " genes (1.." + std::to_string(genes) + ") of " + names_path);
      annotated.text += '\t';
      annotated.text += names[static_cast<std::size_t>(*gene - 1)];
      ++annotated.genes;
    }
    annotated.text += '\n';
  }
  return annotated;
}

}  // namespace sampletable
