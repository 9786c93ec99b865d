// A sorting network: a fixed list of compare-exchanges that sorts any sequence of its length,
// so several sequences can be sorted at once, lane by lane, without a branch on their values.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

namespace geneclust {

// Calls exchange(a, b) (a < b: the lesser of elements a and b goes to a, the greater to b) for
// each compare-exchange of Batcher's odd-even merge sort of `count` elements, in order.
template <class Exchange>
constexpr void for_each_exchange(int count, Exchange exchange) {
  // Merges of sorted runs of length p into runs of 2p, each by comparisons k apart for
  // k = p, p / 2, ..., 1, only between elements of the same run of 2p.
  for (int p = 1; p < count; p *= 2) {
    for (int k = p; k >= 1; k /= 2) {
      for (int j = k % p; j + k < count; j += 2 * k) {
        for (int i = 0; i < std::min(k, count - j - k); ++i) {
          if ((i + j) / (2 * p) == (i + j + k) / (2 * p)) exchange(i + j, i + j + k);
        }
      }
    }
  }
}

// The compare-exchanges of for_each_exchange as a list.
std::vector<std::array<int, 2>> sorting_network(int count);

}  // namespace geneclust
