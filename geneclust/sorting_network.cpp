#include "geneclust/sorting_network.hpp"

#include <algorithm>

namespace geneclust {

std::vector<std::array<int, 2>> sorting_network(int count) {
  std::vector<std::array<int, 2>> network;
  // Merges of sorted runs of length p into runs of 2p, each by comparisons k apart for
  // k = p, p / 2, ..., 1, only between elements of the same run of 2p.
  for (int p = 1; p < count; p *= 2) {
    for (int k = p; k >= 1; k /= 2) {
      for (int j = k % p; j + k < count; j += 2 * k) {
        for (int i = 0; i < std::min(k, count - j - k); ++i) {
          if ((i + j) / (2 * p) == (i + j + k) / (2 * p)) network.push_back({i + j, i + j + k});
        }
      }
    }
  }
  return network;
}

}  // namespace geneclust
