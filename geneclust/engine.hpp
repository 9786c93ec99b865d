// The selection method as a library call: rank the genes, grow the clusters, return both.
#pragma once

#include <span>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/row_matrix.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/selection.hpp"

namespace geneclust {

// Storage that select_genes keeps between calls, so that a caller that selects many times
// (once per fold, say) does not obtain it anew each time. Holds nothing a caller reads.
struct SelectionWorkspace {
  // Columns that are normalised on demand, normalised once for the whole call: the walk asks
  // for a candidate's values at every trial, so this makes the walk several times faster on
  // such columns, for genes x samples doubles of memory.
  std::vector<double> normalised;
};

// Runs the method on the normalised genes of `columns` and the labels of the same samples
// (borrowed). Prints and writes nothing. Fails with Fault::program when the labels do not hold
// exactly `classes` distinct values, and with Fault::rhepm when a sample lies in no class
// interval. The work may be spread over `pool` (none: the calling thread alone); the result is
// the same for every thread count.
Selection select_genes(const GeneColumns& columns, std::span<const int> labels, int classes,
                       double threshold, common::ThreadPool* pool = nullptr);

// The same on normalised genes the caller lends for the call: gene g is row g of `normalised`,
// its first `samples` values the samples'. With three or more classes and every value finite,
// each row's values are grouped by class meanwhile, which makes the walk faster and changes no
// result; the rows are as they were when it returns or throws.
Selection select_genes(common::RowMatrix<double>& normalised, int samples,
                       std::span<const int> labels, int classes, double threshold,
                       common::ThreadPool* pool = nullptr);

// The same, keeping its storage in `workspace` (one per concurrent caller); columns normalised
// on demand are normalised once, into the workspace.
Selection select_genes(const GeneColumns& columns, std::span<const int> labels, int classes,
                       double threshold, common::ThreadPool* pool, SelectionWorkspace& workspace);

}  // namespace geneclust
