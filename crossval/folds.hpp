// Which fold each sample belongs to.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace crossval {

// The fold (0-based) of every sample. With `folds` equal to the number of samples, sample i
// alone is fold i (leave-one-out). Otherwise the folds are stratified: the classes are taken in
// order of first appearance; each class's samples, in table order, are shuffled by Fisher-Yates
// with one std::mt19937_64 seeded with `seed` and shared by all classes (for i from the last
// index down to 1, j = rng() % (i + 1), swap items i and j); then the shuffled samples of all
// classes are dealt to the folds in turn, one counter running on across classes.
// `sample_class` holds each sample's class (by first appearance); 2 <= folds <= samples.
std::vector<int> assign_folds(std::span<const int> sample_class, int folds, std::uint64_t seed);

// The samples of each fold, in table order.
std::vector<std::vector<int>> fold_members(std::span<const int> fold_of_sample, int folds);

}  // namespace crossval
