#include "geneclust/similar_free_genes.hpp"

#include <algorithm>
#include <cstdint>

#include "geneclust/parallel_chunks.hpp"

namespace geneclust {

namespace {

// Positions judged together: few at first, since a cluster often stops after a few candidates
// (at degree 1.0), then doubling to enough to spread over the threads.
constexpr int first_block = 128;
constexpr int last_block_per_thread = 4096;

}  // namespace

SimilarFreeGenes::SimilarFreeGenes(std::span<const gene_record> records, int leader,
                                   const SampleClasses& classes, double threshold,
                                   common::ThreadPool* pool)
    : records_(records),
      leader_(records[static_cast<std::size_t>(leader)]),
      classes_(classes),
      threshold_(threshold),
      pool_(pool),
      judged_to_(leader + 1),
      block_(first_block),
      last_block_(last_block_per_thread * thread_count(pool)) {}

std::span<const int> SimilarFreeGenes::next(int wanted) {
  const auto genes = static_cast<int>(records_.size());
  while (found_.size() - first_ < static_cast<std::size_t>(wanted) && judged_to_ < genes)
    judge_block();
  const std::size_t count = std::min(found_.size() - first_, static_cast<std::size_t>(wanted));
  return {found_.data() + first_, count};
}

void SimilarFreeGenes::judge_block() {
  const int begin = judged_to_;
  const int end = std::min(static_cast<int>(records_.size()), begin + block_);
  block_ = std::min(2 * block_, last_block_);
  similar_.assign(static_cast<std::size_t>(end - begin), 0);
  // A taken gene cannot join, so its similarity would change nothing. No similarity can fail:
  // each gene's EPM holds every sample in its own class's row (the ranking stopped on any NaN),
  // and so then does every resultant.
  // Per position, as measured: the AND of the two EPMs' words and their counts (a dozen
  // cycles a word, the candidate's EPM mostly coming from memory), the square root and the
  // fetching of the record.
  const double operations = 12.0 * static_cast<double>(classes_.epm_words()) + 700.0;
  constexpr int ahead = 4;
  const std::size_t prefetched_words = std::min<std::size_t>(classes_.epm_words(), 64);
  for_chunks(pool_, end - begin, operations, [&](int from, int to, int) {
    for (int i = from; i < to; ++i) {
      // The EPM of a later candidate is asked for now, so that its first lines arrive while
      // this one is judged (the rest follow in sequence).
      if (i + ahead < to) {
        const std::uint64_t* later = records_[static_cast<std::size_t>(begin + i + ahead)].epm;
        for (std::size_t line = 0; line < prefetched_words; line += 8)
          __builtin_prefetch(later + line);
      }
      const gene_record& candidate = records_[static_cast<std::size_t>(begin + i)];
      similar_[static_cast<std::size_t>(i)] =
          candidate.rank != -1 &&
          calculate_similarity(leader_.epm, candidate.epm, classes_, leader_.relevance,
                               candidate.relevance) > threshold_;
    }
  });
  // Passed candidates are dropped so the list stays short.
  found_.erase(found_.begin(), found_.begin() + static_cast<std::ptrdiff_t>(first_));
  first_ = 0;
  for (int i = 0; i < end - begin; ++i)
    if (similar_[static_cast<std::size_t>(i)]) found_.push_back(begin + i);
  judged_to_ = end;
}

}  // namespace geneclust
