// Every gene's EPM and relevance, and the genes in order of decreasing relevance.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/rough_set.hpp"

namespace geneclust {

// The walk's working record of one gene.
struct gene_record {
  int feature = 0;         // 1-based column of the gene in the table
  int similarity = 0;      // for a leader: its cluster's member count, the leader included
  int rank = 0;            // 0 free, -1 taken as a member, n >= 1 leader of cluster n
  double relevance = 0.0;  // dependency degree of the gene's own EPM
  const std::uint64_t* epm = nullptr;  // the gene's EPM, borrowed from GeneRanking::epm_store
};

// The ranked genes and the storage of their EPMs (all genes' EPMs in one block, gene g's at
// g * epm_words()); records point into epm_store, so both move together.
struct GeneRanking {
  std::unique_ptr<std::uint64_t[]> epm_store;
  std::vector<gene_record> records;  // in ranking order, every rank 0
  bool all_finite = true;            // no value of the table is infinite or NaN
};

// Builds the EPM of every gene of `columns` and its relevance, then orders the records by
// decreasing relevance, ties by increasing column. Fails with Fault::rhepm, naming the first
// gene in column order, when a sample lies in no interval. The genes are spread over `pool`
// (none: the calling thread alone); the result is the same for every thread count.
GeneRanking rank_genes(const GeneColumns& columns, const SampleClasses& classes,
                       common::ThreadPool* pool = nullptr);

}  // namespace geneclust
