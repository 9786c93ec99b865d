// The selection method as a library call: rank the genes, grow the clusters, return both.
#pragma once

#include <span>

#include "geneclust/gene_columns.hpp"
#include "geneclust/selection.hpp"

namespace geneclust {

// Runs the method on the normalised genes of `columns` and the labels of the same samples
// (borrowed). Prints and writes nothing. Fails with Fault::program when the labels do not hold
// exactly `classes` distinct values, and with Fault::rhepm when a sample lies in no class
// interval.
Selection select_genes(const GeneColumns& columns, std::span<const int> labels, int classes,
                       double threshold);

}  // namespace geneclust
