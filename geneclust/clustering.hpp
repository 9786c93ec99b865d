// The clustering engine: relevance ranking, cluster augmentation and the result files.
#pragma once

#include <span>

#include "common/row_matrix.hpp"
#include "common/text_writer.hpp"

namespace geneclust {

// Runs the three stages on the normalised table (borrowed: `by_gene[j]` holds gene j+1
// over the `samples` samples), writing its files in the working directory and its trace and
// summary on `console`. Fails with Fault::program when the labels do not hold exactly
// `classes` distinct values, with Fault::rhepm when a sample lies in no class interval,
// and with Fault::output_file when a file cannot be written.
void supervised_gene_clustering(const common::RowMatrix<double>& by_gene,
                                std::span<const int> labels, int samples, int genes, int classes,
                                double threshold, common::TextWriter& console);

}  // namespace geneclust
