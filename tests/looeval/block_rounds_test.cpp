// The rounds of block pairs: every pair once, and no block twice within a round.
#include <gtest/gtest.h>

#include <vector>

#include "looeval/block_rounds.hpp"

namespace {

TEST(BlockRounds, EveryPairOnceAndRoundsShareNoBlock) {
  for (int blocks = 0; blocks <= 41; ++blocks) {
    std::vector<std::vector<int>> met(blocks, std::vector<int>(blocks, 0));
    const auto rounds = looeval::block_rounds(blocks);
    for (const auto& round : rounds) {
      std::vector<int> seen(blocks, 0);
      for (const looeval::BlockPair& pair : round) {
        ASSERT_LE(pair.first, pair.second);
        ASSERT_LT(pair.second, blocks);
        ++met[pair.first][pair.second];
        ASSERT_EQ(++seen[pair.first], 1) << blocks << " blocks: block " << pair.first << " twice";
        if (pair.second != pair.first) {
          ASSERT_EQ(++seen[pair.second], 1)
              << blocks << " blocks: block " << pair.second << " twice";
        }
      }
    }
    for (int a = 0; a < blocks; ++a)
      for (int b = a; b < blocks; ++b)
        ASSERT_EQ(met[a][b], 1) << blocks << " blocks: " << a << ", " << b;
    // Rounds as few as a block's own pairs allow (one with each block, and itself).
    EXPECT_LE(static_cast<int>(rounds.size()), blocks + 1);
  }
}

}  // namespace
