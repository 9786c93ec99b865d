// A sorting network: a fixed list of compare-exchanges that sorts any sequence of its length,
// so several sequences can be sorted at once, lane by lane, without a branch on their values.
#pragma once

#include <array>
#include <vector>

namespace geneclust {

// The compare-exchanges of Batcher's odd-even merge sort for `count` elements, in order: for
// each pair {a, b} (a < b), the lesser of elements a and b goes to a and the greater to b.
std::vector<std::array<int, 2>> sorting_network(int count);

}  // namespace geneclust
