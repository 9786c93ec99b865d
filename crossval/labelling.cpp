/*
 * Builds labellings, either from given labels or by permuting labels so that each fold receives
 * the complete labels of one fold of its own size.
 */
#include "crossval/labelling.hpp"

#include <map>
#include <random>
#include <utility>

#include "crossval/folds.hpp"

namespace crossval {

namespace {

template <class Item>
void fisher_yates(std::vector<Item>& items, std::mt19937_64& rng) {
  for (std::size_t i = items.size(); i-- > 1;) {
    const std::size_t j = static_cast<std::size_t>(rng() % (i + 1));
    std::swap(items[i], items[j]);
  }
}

}  // namespace

Labelling labelling_of(std::vector<int> labels) {
  Labelling labelling;
  labelling.labels = std::move(labels);
  labelling.classes = common::collect_class_symbols(std::span<const int>(labelling.labels));
  return labelling;
}

std::uint64_t permutation_seed(std::uint64_t seed, int permutation) {
  // Unsigned arithmetic wraps on overflow, so any seed works; permutation 0 uses the seed
  // unchanged.
  return seed + static_cast<std::uint64_t>(permutation) * 0x9E3779B97F4A7C15ull;
}

std::vector<int> permuted_labels(std::span<const int> labels, std::span<const int> fold_of_sample,
                                 int folds, std::uint64_t seed, int permutation) {
  std::mt19937_64 rng(permutation_seed(seed, permutation));
  std::vector<std::vector<int>> members = fold_members(fold_of_sample, folds);
  std::vector<std::vector<int>> shuffled = members;
  // One generator serves these shuffles and then the size groups in ascending order, so changing
  // the order of draws changes the permutation a seed gives.
  for (std::vector<int>& fold : shuffled) fisher_yates(fold, rng);
  // Only folds of equal size trade labels, so `to` and `from` below match in length: with sizes 3,
  // 3 and 2, the first two may swap while the third keeps its own labels, shuffled.
  std::map<std::size_t, std::vector<int>> folds_of_size;
  for (int f = 0; f < folds; ++f)
    folds_of_size[members[static_cast<std::size_t>(f)].size()].push_back(f);
  std::vector<int> source(static_cast<std::size_t>(folds));
  for (auto& [size, group] : folds_of_size) {
    std::vector<int> order = group;
    fisher_yates(order, rng);
    for (std::size_t i = 0; i < group.size(); ++i)
      source[static_cast<std::size_t>(group[i])] = order[i];
  }
  std::vector<int> permuted(labels.size());
  for (int f = 0; f < folds; ++f) {
    const std::vector<int>& to = members[static_cast<std::size_t>(f)];
    const std::vector<int>& from =
        shuffled[static_cast<std::size_t>(source[static_cast<std::size_t>(f)])];
    for (std::size_t i = 0; i < to.size(); ++i)
      permuted[static_cast<std::size_t>(to[i])] = labels[static_cast<std::size_t>(from[i])];
  }
  return permuted;
}

}  // namespace crossval
