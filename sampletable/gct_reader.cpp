/*
 * Turns the text of a GCT table into an expression matrix, checking the version, counts and header
 * lines in that order before a gene line is read. The steps share the LineReader, which hands out
 * the next line and supplies the line number for refusals. The counts govern what follows: the
 * header must name that many samples, and read_gene_lines is told how many genes to accept. Value
 * problems are collected on the way and refused once the number of gene lines is known to be
 * right, while repeated names only add notices to the matrix.
 */
#include "sampletable/gct_reader.hpp"

#include <algorithm>
#include <string_view>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "sampletable/duplicate_names.hpp"
#include "sampletable/fields.hpp"
#include "sampletable/gct_gene_lines.hpp"

namespace sampletable {
namespace {

// Spreadsheets pad the first two lines with empty cells; they carry no meaning there.
std::vector<std::string> without_trailing_empty(std::vector<std::string> cells) {
  while (cells.size() > 1 && trim_blanks(cells.back()).empty()) cells.pop_back();
  return cells;
}

std::string next_line(LineReader& in, const std::string& what) {
  std::string line;
  if (!in.next(line))
    common::fail(common::Fault::input_file, in.path() + ":" + std::to_string(in.line_number() + 1) +
                                                ": expected " + what +
                                                ", found the end of the file");
  return line;
}

// Blanks around the number are accepted, but zero is refused like text that is no number, so the
// code after the counts line can rely on at least one gene and one sample.
int positive_count(const LineReader& in, const std::string& cell, const char* what) {
  int value = 0;
  if (!common::parse_int32(trim_blanks(cell), value) || value < 1)
    in.refuse("expected the number of " + std::string(what) + " (a positive integer), found " +
              common::quoted(cell));
  return value;
}

// The first two cells as they stood on the line, for a message.
std::string line_start(const std::vector<std::string>& cells) {
  return cells.size() < 2 ? cells[0] : cells[0] + "\t" + cells[1];
}

}  // namespace

ExpressionMatrix read_gct(LineReader& in, common::ThreadPool* pool, std::size_t batch_bytes) {
  const std::string& path = in.path();

  auto version = without_trailing_empty(split_tab_cells(next_line(in, "the version line #1.2")));
  // Padding has been dropped by now, so a second cell that remains holds text and the line is
  // refused even when its first cell is right.
  if (version.size() != 1 || trim_blanks(version[0]) != "#1.2")
    in.refuse("expected the version line #1.2, found " + common::quoted(version[0]) +
              " (only GCT version 1.2 is read)");

  auto counts =
      without_trailing_empty(split_tab_cells(next_line(in, "the counts line (genes<TAB>samples)")));
  if (counts.size() != 2)
    in.refuse("expected the counts line with two numbers (genes<TAB>samples), found " +
              std::to_string(counts.size()) + " cells");
  const int genes = positive_count(in, counts[0], "genes");
  const int samples = positive_count(in, counts[1], "samples");

  auto header = split_tab_cells(next_line(in, "the header line Name<TAB>Description<TAB>samples"));
  // The size test stands before the use of header[1], and passing this check also guarantees the
  // two cells that the subtraction in the next message takes off.
  if (!equals_ignoring_case(trim_blanks(header[0]), "name") || header.size() < 2 ||
      !equals_ignoring_case(trim_blanks(header[1]), "description"))
    in.refuse("expected the header line to begin with Name<TAB>Description, found " +
              common::quoted(line_start(header)));
  // The header keeps its trailing empty cells, unlike the two lines before it, so a stray tab at
  // its end counts as one more sample. With 3 samples announced it must have exactly 5 cells.
  if (header.size() != static_cast<std::size_t>(samples) + 2)
    in.refuse("the header names " + std::to_string(header.size() - 2) + " samples, the counts " +
              "line announces " + std::to_string(samples));

  ExpressionMatrix matrix;
  matrix.sample_names.assign(header.begin() + 2, header.end());

  // Room for the values announced, as far as the file can hold them (each takes two bytes
  // with its tab): a counts line far beyond the file obtains no memory for them.
  const long long most_bytes = in.most_bytes();
  // The product is formed in long long, where two ints cannot overflow. Announcing 1000000 genes
  // and 1000 samples in an input of at most 1048576 bytes reserves 524288 values, not a billion.
  // With an unknown size nothing is reserved and the vector grows as needed.
  if (most_bytes >= 0)
    matrix.by_gene.reserve(static_cast<std::size_t>(
        std::min<long long>(static_cast<long long>(genes) * samples, most_bytes / 2)));
  ValueProblems problems;
  read_gene_lines(in, genes, matrix, problems, pool, batch_bytes);
  // Surplus gene lines are refused inside read_gene_lines, so a difference here means too few.
  // This stands before the value problems so that a file cut short is reported as such first.
  if (matrix.genes() != genes)
    common::fail(common::Fault::input_file,
                 path + ":" + std::to_string(in.line_number()) + ": the file ends after " +
                     std::to_string(matrix.genes()) + " of the " + std::to_string(genes) +
                     " gene lines that the counts line announces");
  // The cell index counts the name and description too, so two is taken off to get the sample:
  // cell 2 is sample index 0.
  refuse_value_problems(path, problems, [&](const ValueProblem& p) {
    return gene_and_sample(matrix, static_cast<int>(p.row), static_cast<int>(p.cell - 2));
  });
  if (auto notice = duplicate_names_notice(path, "gene", matrix.gene_names))
    matrix.notices.push_back(*notice);
  if (auto notice = duplicate_names_notice(path, "sample", matrix.sample_names))
    matrix.notices.push_back(*notice);
  return matrix;
}

}  // namespace sampletable
