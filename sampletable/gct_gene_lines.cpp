#include "sampletable/gct_gene_lines.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/failure.hpp"
#include "sampletable/fields.hpp"

namespace sampletable {
namespace {

// Gene lines read and not yet parsed, with their line numbers.
class GeneLines {
 public:
  void add(const std::string& line, int number) {
    lines_.push_back(line);
    numbers_.push_back(number);
    bytes_ += line.size();
  }
  int count() const { return static_cast<int>(lines_.size()); }
  std::size_t bytes() const { return bytes_; }
  std::string_view line(int i) const { return lines_[static_cast<std::size_t>(i)]; }
  int number(int i) const { return numbers_[static_cast<std::size_t>(i)]; }
  void clear() {
    lines_.clear();
    numbers_.clear();
    bytes_ = 0;
  }

 private:
  std::vector<std::string> lines_;
  std::vector<int> numbers_;
  std::size_t bytes_ = 0;
};

// The reading of the lines: where it stopped, and why.
struct Feed {
  bool done = false;
  int beyond_line = 0;         // a gene line beyond those announced, or 0
  std::exception_ptr failure;  // a line that could not be read
};

// Reads gene lines into `batch` until it holds `batch_bytes` or the input ends; `genes_before`
// are in the matrix or parsed meanwhile.
void fill(LineReader& in, int genes, std::size_t genes_before, std::size_t batch_bytes,
          GeneLines& batch, Feed& feed) {
  try {
    std::string line;
    while (batch.bytes() < batch_bytes) {
      if (!in.next(line)) {
        feed.done = true;
        return;
      }
      if (trim_blanks(line).empty()) continue;  // blank lines, at the end say, carry nothing
      if (genes_before + static_cast<std::size_t>(batch.count()) ==
          static_cast<std::size_t>(genes)) {
        feed.done = true;
        feed.beyond_line = in.line_number();
        return;
      }
      batch.add(line, in.line_number());
    }
  } catch (...) {
    // Reported once the lines before it have been parsed.
    feed.failure = std::current_exception();
    feed.done = true;
  }
}

// What parsing a run of gene lines found: the first line it had to refuse, and the cells it
// could not read.
struct LinesRead {
  int refused_line = 0;  // 0: none
  std::string refusal;
  ValueProblems problems;
};

// Parses lines [from, to) of `batch`, which are the genes from `first_gene` on, into `matrix`.
void parse_lines(const GeneLines& batch, int from, int to, std::size_t first_gene,
                 ExpressionMatrix& matrix, LinesRead& read) {
  const auto width = static_cast<std::size_t>(matrix.samples());
  for (int i = from; i < to; ++i) {
    const std::size_t gene = first_gene + static_cast<std::size_t>(i);
    const int number = batch.number(i);
    // The cells between tabs, found in place.
    const std::string_view line = batch.line(i);
    const auto cells = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
    if (cells != width + 2) {
      read.refused_line = number;
      read.refusal = "gene line " + std::to_string(gene + 1) + " has " + std::to_string(cells) +
                     " cells, expected " + std::to_string(width + 2) + " (name, description and " +
                     std::to_string(width) + " values)";
      return;
    }
    std::size_t at = 0;
    const auto next_cell = [&] {
      const std::size_t tab = std::min(line.find('\t', at), line.size());
      const std::string_view cell = line.substr(at, tab - at);
      at = tab + 1;
      return cell;
    };
    const std::string_view name = trim_blanks(next_cell());
    if (name.empty()) {
      read.refused_line = number;
      read.refusal = "gene line " + std::to_string(gene + 1) + " has an empty name";
      return;
    }
    matrix.gene_names[gene] = std::string(name);
    matrix.gene_descriptions[gene] = std::string(trim_blanks(next_cell()));
    double* values = matrix.by_gene.data() + gene * width;
    for (std::size_t s = 0; s < width; ++s) {
      const std::string_view cell = next_cell();
      values[s] = 0;
      if (!read_value_cell(cell, values[s])) read.problems.add(number, gene, s + 2, cell, {});
    }
  }
}

[[noreturn]] void refuse_line(const LineReader& in, int line, const std::string& what) {
  common::fail(common::Fault::input_file, in.path() + ":" + std::to_string(line) + ": " + what);
}

}  // namespace

void read_gene_lines(LineReader& in, int genes, ExpressionMatrix& matrix, ValueProblems& problems,
                     common::ThreadPool* pool, std::size_t batch_bytes) {
  const auto width = static_cast<std::size_t>(matrix.samples());
  const int threads = pool != nullptr ? pool->size() : 1;
  Feed feed;
  GeneLines current, next;
  fill(in, genes, 0, batch_bytes, current, feed);
  while (current.count() > 0) {
    const int count = current.count();
    const std::size_t first_gene = static_cast<std::size_t>(matrix.genes());
    const std::size_t genes_after = first_gene + static_cast<std::size_t>(count);
    matrix.gene_names.resize(genes_after);
    matrix.gene_descriptions.resize(genes_after);
    matrix.by_gene.resize(genes_after * width);
    // Task 0 reads the next batch while the others parse this one.
    const bool read_ahead = !feed.done;
    const int runs = std::min(count, 4 * threads);
    std::vector<LinesRead> found(static_cast<std::size_t>(runs));
    const auto task = [&](int k, int) {
      if (k == 0) {
        if (read_ahead) fill(in, genes, genes_after, batch_bytes, next, feed);
        return;
      }
      const int run = k - 1;
      parse_lines(current, count * run / runs, count * (run + 1) / runs, first_gene, matrix,
                  found[static_cast<std::size_t>(run)]);
    };
    if (pool != nullptr)
      pool->run(runs + 1, task);
    else
      for (int k = 0; k <= runs; ++k) task(k, 0);
    for (const LinesRead& read : found) {
      if (read.refused_line != 0) refuse_line(in, read.refused_line, read.refusal);
      problems.merge(read.problems);
    }
    std::swap(current, next);
    next.clear();
  }
  if (feed.failure) std::rethrow_exception(feed.failure);
  if (feed.beyond_line != 0)
    refuse_line(in, feed.beyond_line,
                "a gene line beyond the " + std::to_string(genes) +
                    " genes that the counts line announces");
}

}  // namespace sampletable
