#include "geneclust/ranking.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

#include "common/failure.hpp"
#include "common/text_writer.hpp"

namespace geneclust {

namespace {

std::unique_ptr<std::uint64_t[]> obtain_epm_store(int genes, std::size_t epm_words) {
  const auto count = static_cast<std::size_t>(genes);
  if (epm_words != 0 && count > PTRDIFF_MAX / sizeof(std::uint64_t) / epm_words)
    common::fail(common::Fault::allocation, "the gene EPMs exceed the address space");
  std::unique_ptr<std::uint64_t[]> store(new (std::nothrow) std::uint64_t[count * epm_words]);
  if (!store)
    common::fail(common::Fault::allocation,
                 "cannot obtain " + std::to_string(count * epm_words * 8) + " bytes of gene EPMs");
  return store;
}

}  // namespace

GeneRanking rank_genes(const common::RowMatrix<double>& by_gene, int genes,
                       const SampleClasses& classes) {
  const std::size_t words = classes.epm_words();
  GeneRanking ranking;
  ranking.epm_store = obtain_epm_store(genes, words);
  ranking.records.resize(static_cast<std::size_t>(genes));
  std::vector<ClassInterval> intervals(static_cast<std::size_t>(classes.classes));
  for (int g = 0; g < genes; ++g) {
    std::uint64_t* epm = ranking.epm_store.get() + static_cast<std::size_t>(g) * words;
    const double* values = by_gene[g];
    const ValueRange range = generate_equivalence_partition(values, classes, intervals, epm);
    gene_record& record = ranking.records[static_cast<std::size_t>(g)];
    record.feature = g + 1;
    record.epm = epm;
    try {
      record.relevance = dependency_degree(epm, classes);
    } catch (const common::Failure& failure) {
      common::fail(failure.fault(), "gene " + std::to_string(g + 1) + ": " + failure.detail());
    }
    // A NaN lies in no interval and has stopped the run above, so the gene's values are all
    // finite exactly when the two ends of their range are.
    ranking.all_finite =
        ranking.all_finite && std::isfinite(range.least) && std::isfinite(range.greatest);
  }
  std::stable_sort(
      ranking.records.begin(), ranking.records.end(),
      [](const gene_record& a, const gene_record& b) { return a.relevance > b.relevance; });
  return ranking;
}

void write_relevance_file(std::span<const gene_record> records) {
  auto out = common::TextWriter::create("RelevanceValues_1.txt");
  int position = 0;
  for (const gene_record& record : records) {
    out.text("\nGene ");
    out.integer(++position);
    out.text("::");
    out.fixed(record.relevance);
    out.text("\tIndex::");
    out.integer(record.feature);
  }
  out.close();
}

}  // namespace geneclust
