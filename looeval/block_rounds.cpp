#include "looeval/block_rounds.hpp"

#include <algorithm>
#include <utility>

namespace looeval {

// The circle method for an odd count of players (a missing block pads an even count): in
// round r player r sits out, and r + i meets r - i. Each pair meets once, each player sits out
// once, and a block's pairs within itself take that round. Pairs come first in a round, as a
// block with itself is half the work.
std::vector<std::vector<BlockPair>> block_rounds(int blocks) {
  const int players = blocks % 2 == 1 ? blocks : blocks + 1;
  std::vector<std::vector<BlockPair>> rounds;
  for (int r = 0; r < players; ++r) {
    std::vector<BlockPair> round;
    for (int i = 1; i <= players / 2; ++i) {
      const int a = (r + i) % players;
      const int b = (r - i + players) % players;
      if (a < blocks && b < blocks) round.push_back(a < b ? BlockPair{a, b} : BlockPair{b, a});
    }
    if (r < blocks) round.push_back({r, r});
    if (!round.empty()) rounds.push_back(std::move(round));
  }
  return rounds;
}

BlockPairQueue::BlockPairQueue(int blocks) : held_(static_cast<std::size_t>(blocks), 0) {
  for (const std::vector<BlockPair>& round : block_rounds(blocks))
    left_.insert(left_.end(), round.begin(), round.end());
}

bool BlockPairQueue::take(BlockPair& pair) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (left_.empty()) return false;
    const auto free = std::find_if(left_.begin(), left_.end(), [&](const BlockPair& p) {
      return held_[static_cast<std::size_t>(p.first)] == 0 &&
             held_[static_cast<std::size_t>(p.second)] == 0;
    });
    if (free != left_.end()) {
      pair = *free;
      left_.erase(free);
      held_[static_cast<std::size_t>(pair.first)] = 1;
      held_[static_cast<std::size_t>(pair.second)] = 1;
      return true;
    }
    released_.wait(lock);
  }
}

void BlockPairQueue::release(BlockPair pair) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_[static_cast<std::size_t>(pair.first)] = 0;
    held_[static_cast<std::size_t>(pair.second)] = 0;
  }
  released_.notify_all();
}

}  // namespace looeval
