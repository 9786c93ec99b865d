// An order of work over all pairs of blocks of samples in which rounds share no block.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

namespace looeval {

// Two blocks whose pairs of samples are computed together; first == second: the pairs within
// one block.
struct BlockPair {
  int first = 0;
  int second = 0;
};

// Every pair of distinct blocks among `blocks` once, and every block with itself once, in
// rounds in which no block appears twice, so that the work of one round may run in parallel
// with each block's state touched by one task. About `blocks` rounds of blocks / 2 pairs.
std::vector<std::vector<BlockPair>> block_rounds(int blocks);

// The pairs of block_rounds(blocks) for threads that take them as they finish, without waiting
// for a round to end: a pair is handed out once neither of its blocks is held by another
// thread, so each block's state is still touched by one thread at a time. Pairs go out in the
// rounds' order as far as the held blocks allow. Thread-safe.
class BlockPairQueue {
 public:
  explicit BlockPairQueue(int blocks);

  // The next pair whose blocks no other thread holds, now held by the caller; waits while
  // every pair left has a held block. False once no pair is left.
  bool take(BlockPair& pair);
  // Gives back the blocks of a pair from take().
  void release(BlockPair pair);

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::vector<BlockPair> left_;  // not yet handed out, in order
  std::vector<char> held_;       // per block
};

}  // namespace looeval
