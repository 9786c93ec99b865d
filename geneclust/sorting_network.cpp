/*
 * Records the exchanges in call order; a count below 2 yields an empty list.
 */
#include "geneclust/sorting_network.hpp"

namespace geneclust {

std::vector<std::array<int, 2>> sorting_network(int count) {
  std::vector<std::array<int, 2>> network;
  for_each_exchange(count, [&](int a, int b) { network.push_back({a, b}); });
  return network;
}

}  // namespace geneclust
