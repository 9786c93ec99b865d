// The rounds of block pairs: every pair once, and no block twice within a round; and the queue
// that hands them to threads: every pair once, and no block held by two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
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

TEST(BlockPairQueue, EveryPairOnceAndNoBlockHeldTwice) {
  for (int blocks : {1, 2, 3, 8, 17}) {
    for (int threads : {1, 2, 5}) {
      looeval::BlockPairQueue queue(blocks);
      std::vector<std::atomic<int>> holders(static_cast<std::size_t>(blocks));
      std::vector<std::atomic<int>> met(static_cast<std::size_t>(blocks * blocks));
      std::atomic<int> clashes{0};
      std::vector<std::thread> workers;
      for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
          looeval::BlockPair pair;
          while (queue.take(pair)) {
            const int a = pair.first;
            const int b = pair.second;
            if (holders[a]++ != 0) ++clashes;
            if (b != a && holders[b]++ != 0) ++clashes;
            ++met[a * blocks + b];
            // Hold the blocks a while, so that other threads come for them meanwhile.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            --holders[a];
            if (b != a) --holders[b];
            queue.release(pair);
          }
        });
      }
      for (std::thread& worker : workers) worker.join();
      EXPECT_EQ(clashes.load(), 0) << blocks << " blocks, " << threads << " threads";
      for (int a = 0; a < blocks; ++a)
        for (int b = 0; b < blocks; ++b)
          ASSERT_EQ(met[a * blocks + b].load(), a <= b ? 1 : 0)
              << blocks << " blocks, " << threads << " threads: " << a << ", " << b;
    }
  }
}

}  // namespace
