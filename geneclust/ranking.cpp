#include "geneclust/ranking.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "common/base/failure.hpp"
#include "geneclust/parallel_chunks.hpp"

namespace geneclust {

namespace {

std::unique_ptr<std::uint64_t[]> obtain_epm_store(int genes, std::size_t epm_words) {
  const std::size_t bytes = common::require_obtainable(static_cast<std::size_t>(genes) * epm_words,
                                                       sizeof(std::uint64_t), "the gene EPMs");
  std::unique_ptr<std::uint64_t[]> store(new (std::nothrow)
                                             std::uint64_t[bytes / sizeof(std::uint64_t)]);
  if (!store)
    common::fail(common::Fault::allocation,
                 "cannot obtain " + std::to_string(bytes) + " bytes of gene EPMs");
  return store;
}

}  // namespace

GeneRanking rank_genes(const GeneColumns& columns, const SampleClasses& classes,
                       common::ThreadPool* pool) {
  const int genes = columns.genes();
  const std::size_t words = classes.epm_words();
  GeneRanking ranking;
  ranking.epm_store = obtain_epm_store(genes, words);
  ranking.records.resize(static_cast<std::size_t>(genes));
  const auto threads = static_cast<std::size_t>(thread_count(pool));
  std::vector<std::vector<ClassInterval>> intervals(
      threads, std::vector<ClassInterval>(static_cast<std::size_t>(classes.class_count)));
  std::vector<ColumnScratch> scratch(threads,
                                     ColumnScratch(static_cast<std::size_t>(columns.samples())));
  std::vector<char> finite(static_cast<std::size_t>(genes));
  // Each chunk stops at its first failing gene, so the failure reported is that of the first
  // failing gene in column order.
  // Per gene: its range, its class intervals and one EPM row per class.
  for_chunks(pool, genes, (2.0 + classes.class_count) * columns.samples(),
             [&](int from, int to, int worker) {
               for (int g = from; g < to; ++g) {
                 std::uint64_t* epm = ranking.epm_store.get() + static_cast<std::size_t>(g) * words;
                 const double* values =
                     columns.column(g, scratch[static_cast<std::size_t>(worker)].data());
                 const ValueRange range = generate_equivalence_partition(
                     values, classes, intervals[static_cast<std::size_t>(worker)], epm);
                 gene_record& record = ranking.records[static_cast<std::size_t>(g)];
                 record.feature = g + 1;
                 record.epm = epm;
                 try {
                   record.relevance = dependency_degree(epm, classes);
                 } catch (const common::Failure& failure) {
                   common::fail(failure.fault(),
                                "gene " + std::to_string(g + 1) + ": " + failure.detail());
                 }
                 // A NaN lies in no interval and has stopped the run above, so the gene's values
                 // are all finite exactly when the two ends of their range are.
                 finite[static_cast<std::size_t>(g)] =
                     std::isfinite(range.least) && std::isfinite(range.greatest);
               }
             });
  ranking.all_finite = std::all_of(finite.begin(), finite.end(), [](char f) { return f != 0; });
  std::stable_sort(
      ranking.records.begin(), ranking.records.end(),
      [](const gene_record& a, const gene_record& b) { return a.relevance > b.relevance; });
  return ranking;
}

}  // namespace geneclust
