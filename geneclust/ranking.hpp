// Stage 1 of the engine: every gene's EPM and relevance, the genes in order of decreasing
// relevance, and the relevance file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/row_matrix.hpp"
#include "geneclust/rough_set.hpp"

namespace geneclust {

// What the engine knows of one gene.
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

// Builds the EPM of each of the `genes` rows of `by_gene` (each N values) and its relevance,
// then orders the records by decreasing relevance, ties by increasing column. Fails with
// Fault::rhepm, naming the first gene in column order, when a sample lies in no interval.
GeneRanking rank_genes(const common::RowMatrix<double>& by_gene, int genes,
                       const SampleClasses& classes);

// Writes "RelevanceValues_1.txt": "\nGene %d::%lf\tIndex::%d" per record, with the 1-based
// position, the relevance and the feature. Fails with Fault::output_file.
void write_relevance_file(std::span<const gene_record> records);

}  // namespace geneclust
