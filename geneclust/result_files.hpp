// Writing the fixed-name result files of a selection run (results/ holds their names and line
// formats) as one result set.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/output/result_set.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/selection.hpp"
#include "results/file_names.hpp"

namespace geneclust {

static_assert(max_clusters == results::max_cluster_files);

// Whether `name` is one of the Cluster-n files a run may write (n from 1 to max_clusters).
bool is_cluster_file_name(std::string_view name);

// More files of a run, staged by write_result_files before the ranking.
using ExtraFiles = std::function<void(common::ResultSet&, const Selection&)>;

// Stages every result file of `selection` in `set`: "finercluster.txt" (a header of sample
// numbers, then a line per leader and member with its normalised values, negated for sign -1),
// "Cluster-%d" per cluster (0-based columns and signs), "actualgenes.txt" (the k most relevant
// genes), "meangenes.txt" (the clusters' mean genes), "originalgene.txt" (each sample's number
// and its value of cluster 1's leader, or the number alone without a cluster) and, last, so that
// it lands last, "RelevanceValues_1.txt" ("\nGene %d::%lf\tIndex::%d" per gene). Values come from
// `columns`; `labels` and `classes` (the declared C) go into the two tables as they are.
// `extra_files`, when given, stages its files just before "RelevanceValues_1.txt", which so
// stays the last to land. The lines may be formatted on `pool`; the bytes are the same.
void write_result_files(common::ResultSet& set, const Selection& selection,
                        const GeneColumns& columns, std::span<const int> labels, int classes,
                        const ExtraFiles& extra_files = {}, common::ThreadPool* pool = nullptr);

// Commits `set` and removes the Cluster-n files of an earlier run that this one did not write.
void commit_result_files(common::ResultSet& set);

}  // namespace geneclust
