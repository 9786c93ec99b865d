// The candidates of one cluster: the free genes after its leader that are similar enough.
#pragma once

#include <span>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "geneclust/ranking.hpp"
#include "geneclust/rough_set.hpp"

namespace geneclust {

// Finds, in walk order, the genes after the leader at `leader` that are free (rank not -1) and
// whose similarity to the leader exceeds `threshold`. A similarity depends on the two genes'
// EPMs and relevances alone, and while a cluster grows only its own candidates are taken, each
// after it was met; so the candidates can be judged ahead of the walk and in parallel. They are
// judged a block of positions at a time, the blocks growing, so a cluster that stops early
// costs little.
// Borrows its arguments.
class SimilarFreeGenes {
 public:
  SimilarFreeGenes(std::span<const gene_record> records, int leader, const SampleClasses& classes,
                   double threshold, common::ThreadPool* pool);

  // The next candidates not yet passed, at most `wanted` (>= 1) of them; fewer only when the
  // walk's end comes first, none when no candidate is left.
  std::span<const int> next(int wanted);
  // Passes the first `count` of those.
  void pass(int count) { first_ += static_cast<std::size_t>(count); }

 private:
  void judge_block();

  std::span<const gene_record> records_;
  const gene_record& leader_;
  const SampleClasses& classes_;
  double threshold_;
  common::ThreadPool* pool_;
  int judged_to_;              // positions before this one have been judged
  int block_;                  // positions the next block judges
  int last_block_;             // the most positions of a block: enough for every thread
  std::vector<char> similar_;  // per position of the block being judged
  std::vector<int> found_;     // candidate positions, in order
  std::size_t first_ = 0;      // the first candidate not yet passed
};

}  // namespace geneclust
