// The walk over the ranked genes that grows up to max_clusters clusters, each led by the most
// relevant free gene and joined by later similar genes that raise the degree of its mean gene.
#pragma once

#include <span>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/ranking.hpp"
#include "geneclust/rough_set.hpp"
#include "geneclust/selection.hpp"

namespace geneclust {

// Walks `records` (ranking order, every rank 0; `all_finite` when no gene value is infinite
// or NaN) and grows the clusters with `threshold`, setting rank and, for leaders, similarity.
// Returns the clusters in order and fills `means` with their mean genes (N values each).
// Candidates are tested on `pool`'s threads (none: the calling thread alone), a task of
// `positions_per_task` positions at a time (0: as many as the samples make worth a hand-off);
// the clusters, and any failure, are those of the walk in order whatever the thread count
// and the task size.
std::vector<GeneCluster> grow_clusters(const GeneColumns& columns, const SampleClasses& classes,
                                       std::span<gene_record> records, bool all_finite,
                                       double threshold, std::vector<double>& means,
                                       common::ThreadPool* pool = nullptr,
                                       int positions_per_task = 0);

}  // namespace geneclust
