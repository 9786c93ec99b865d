// geneclust's whole method on a normalised table: select, print, write.
#pragma once

#include <span>

#include "common/base/thread_pool.hpp"
#include "common/output/result_set.hpp"
#include "common/output/text_writer.hpp"
#include "common/table/row_matrix.hpp"
#include "geneclust/result_files.hpp"

namespace geneclust {

// Runs the selection on the normalised table (borrowed: `by_gene[j]` holds gene j+1 over the
// `samples` samples; its rows are reordered during the selection and restored), prints the trace
// and the summary on `console` and writes the result files into `results`, committed. Fails with
// Fault::program when the labels do not hold exactly `classes` distinct values, with Fault::rhepm
// when a sample lies in no class interval (both before any file is written), and with
// Fault::output_file when the results cannot be written. `extra_files` stages more files with the
// fixed-name ones (see write_result_files). The selection is spread over `pool` (none: the calling
// thread alone). Returns the relevance of the most relevant gene (0 for a table without genes).
double supervised_gene_clustering(common::RowMatrix<double>& by_gene, std::span<const int> labels,
                                  int samples, int genes, int classes, double threshold,
                                  common::ResultSet& results, common::TextWriter& console,
                                  const ExtraFiles& extra_files = {},
                                  common::ThreadPool* pool = nullptr);

}  // namespace geneclust
