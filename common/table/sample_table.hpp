// The sample table: N samples of M real values and an integer label each, with a
// declared class count C. Text form: "N M C", then per sample its M values and its label,
// all separated by white space.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/output/text_writer.hpp"
#include "common/table/row_matrix.hpp"

namespace common {

// A loaded table, held gene by gene: both programs sweep one gene (or feature) across all
// samples in their inner loops, so each gene's values are contiguous.
template <class T>
struct SampleTable {
  int samples = 0;          // N
  int genes = 0;            // M
  int classes = 0;          // C, declared; not checked while reading
  RowMatrix<T> by_gene;     // genes rows of samples values: by_gene[j][i] is gene j+1 of sample i
  std::vector<int> labels;  // labels[i] is the class label of sample i
};

// Reads a whole table from `path` ("-": standard input; gzip-compressed input is read through),
// T being double or float; each value is rounded once, straight to T. A negative count fails
// with the allocation diagnostic of the value matrix (N rows of M). A missing, malformed or
// truncated table, or a header announcing more numbers than a regular file (or what a
// compressed file can inflate to) can hold, fails with Fault::input_file and a detail naming
// the file, the 1-based sample, what was expected and what was found. With `refuse_empty`, a
// table with no samples or no genes is refused the same way. Nothing after the N-th label is
// parsed, but a compressed input is inflated to its end, so that damage anywhere in it is
// refused. A large regular file is parsed by up to `threads` threads; the table, or the
// refusal, is the same for every thread count.
template <class T>
SampleTable<T> read_sample_table(const std::string& path, bool refuse_empty,
                                 int threads = default_thread_count());

// Writes a table in its written form: "N K C\n", then per sample each of the K values as
// "%lf " and the label as "%d\n". columns[k] points to the N values of value column k. The rows
// may be formatted on `pool`; the bytes are the same.
void write_sample_table(TextWriter& out, int samples, int classes,
                        std::span<const double* const> columns, std::span<const int> labels,
                        ThreadPool* pool = nullptr);

}  // namespace common
