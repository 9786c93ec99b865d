#include "sampletable/delimited_reader.hpp"

#include "common/failure.hpp"
#include "sampletable/fields.hpp"
#include "sampletable/line_reader.hpp"

namespace sampletable {
namespace {

bool skipped(const std::string& line) {
  return trim_blanks(line).empty() || line[0] == '!';
}

bool next_table_line(LineReader& in, std::string& line) {
  while (in.next(line))
    if (!skipped(line)) return true;
  return false;
}

std::vector<std::string> cells_of(const LineReader& in, const std::string& line,
                                  const Dialect& dialect) {
  std::string error;
  auto cells = split_cells(line, dialect, error);
  if (!error.empty()) in.refuse(error);
  return cells;
}

std::string gene_name(const LineReader& in, std::string_view cell, std::size_t gene) {
  std::string name(trim_blanks(cell));
  if (name.empty()) in.refuse("gene " + std::to_string(gene + 1) + " has an empty name");
  if (name.find('\t') != std::string::npos)
    in.refuse("the name of gene " + std::to_string(gene + 1) + " holds a tab");
  return name;
}

// Samples by genes, as the lines of a genes-in-columns table deliver them.
void transpose_into(ExpressionMatrix& matrix, const std::vector<double>& by_sample) {
  const auto genes = static_cast<std::size_t>(matrix.genes());
  const auto samples = static_cast<std::size_t>(matrix.samples());
  matrix.by_gene.resize(genes * samples);
  for (std::size_t s = 0; s < samples; ++s)
    for (std::size_t g = 0; g < genes; ++g)
      matrix.by_gene[g * samples + s] = by_sample[s * genes + g];
}

}  // namespace

ExpressionMatrix read_delimited(const std::string& path, Orientation orientation) {
  LineReader in(path);
  std::string line;
  if (!next_table_line(in, line))
    common::fail(common::Fault::input_file, path + ": no header line (the file holds no table)");
  const Dialect dialect{detect_separator(line), true};
  const std::string separator_name = dialect.separator == '\t' ? "tab" : "comma";
  auto header = cells_of(in, line, dialect);
  const int header_line = in.line_number();

  const bool rows_are_genes = orientation == Orientation::genes_in_rows;
  ExpressionMatrix matrix;
  std::vector<double> by_sample;
  std::size_t width = 0;  // cells of every data line
  std::size_t skip = 0;   // header cells before the first column name
  while (next_table_line(in, line)) {
    auto cells = cells_of(in, line, dialect);
    if (width == 0) {
      // The header either has a corner cell above the row names or, as R writes it, not.
      width = cells.size();
      if (width == header.size() + 1) {
        skip = 0;
      } else if (width == header.size()) {
        skip = 1;
      } else {
        in.refuse("the first data line has " + std::to_string(width) + " " + separator_name +
                  "-separated cells, the header on line " + std::to_string(header_line) + " has " +
                  std::to_string(header.size()));
      }
      if (width < 2) in.refuse("the table has no value columns");
      for (std::size_t c = skip; c < header.size(); ++c) {
        if (rows_are_genes) {
          matrix.sample_names.emplace_back(trim_blanks(header[c]));
        } else {
          matrix.gene_names.push_back(gene_name(in, header[c], c - skip));
          matrix.gene_descriptions.emplace_back();
        }
      }
    }
    if (cells.size() != width)
      in.refuse("a ragged line: " + std::to_string(cells.size()) + " " + separator_name +
                "-separated cells where the lines before have " + std::to_string(width));
    if (rows_are_genes) {
      matrix.gene_names.push_back(gene_name(in, cells[0], matrix.gene_names.size()));
      matrix.gene_descriptions.emplace_back();
    } else {
      matrix.sample_names.emplace_back(trim_blanks(cells[0]));
    }
    const int row = rows_are_genes ? matrix.genes() - 1 : matrix.samples() - 1;
    for (std::size_t c = 1; c < width; ++c) {
      double value = 0;
      std::string problem = parse_value_cell(cells[c], value);
      if (!problem.empty()) {
        const int column = static_cast<int>(c) - 1;
        in.refuse(
            gene_and_sample(matrix, rows_are_genes ? row : column, rows_are_genes ? column : row) +
            ": " + problem + "; both programs need a complete table of finite numbers");
      }
      (rows_are_genes ? matrix.by_gene : by_sample).push_back(value);
    }
    check_table_size(path, matrix.gene_names.size(), matrix.sample_names.size());
  }
  if (width == 0)
    common::fail(common::Fault::input_file,
                 path + ": no data line after the header on line " + std::to_string(header_line));
  if (!rows_are_genes) transpose_into(matrix, by_sample);
  return matrix;
}

std::vector<std::string> read_label_list(const std::string& path,
                                         const std::vector<std::string>& sample_names,
                                         const LabelCountHint& hint) {
  LineReader in(path);
  std::vector<std::string> labels;
  int line_of_extra = 0;  // the line of the first label beyond the samples
  std::string extra;
  std::string line;
  while (in.next(line)) {
    for (std::string& word : split_words(line)) {
      if (labels.size() == sample_names.size() && line_of_extra == 0) {
        line_of_extra = in.line_number();
        extra = word;
      }
      labels.push_back(std::move(word));
    }
  }
  const std::size_t samples = sample_names.size();
  if (labels.size() == samples) return labels;
  const std::string other =
      static_cast<long long>(labels.size()) == hint.genes
          ? "; " + std::to_string(labels.size()) + " is the number of genes: if the matrix has " +
                "its samples in " + hint.other_layout + ", give " + hint.other_option
          : "";
  if (labels.size() > samples)
    common::fail(common::Fault::input_file,
                 path + ":" + std::to_string(line_of_extra) + ": the label " + shown(extra) +
                     " is one more than the " + std::to_string(samples) + " samples" + other);
  common::fail(
      common::Fault::input_file,
      path + ": " + std::to_string(labels.size()) + " labels for " + std::to_string(samples) +
          " samples: " + sample_named(sample_names, labels.size()) + " has no label" + other);
}

}  // namespace sampletable
