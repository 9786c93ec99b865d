// An order of work over all pairs of blocks of samples in which rounds share no block.
#pragma once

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

}  // namespace looeval
