// The labels one cross-validation runs with: the table's own, or a permutation of them that
// keeps every fold a fold, for the permutation test.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/table/class_symbols.hpp"

namespace crossval {

struct Labelling {
  std::vector<int> labels;            // by sample
  common::ClassSymbols<int> classes;  // of these labels, in order of first appearance
};

Labelling labelling_of(std::vector<int> labels);

// The seed of permutation `permutation` (from 1) of a run with seed `seed`: seed + permutation *
// 0x9E3779B97F4A7C15 (mod 2^64), so that no permutation draws from the stream that deals the
// folds of a nearby seed.
std::uint64_t permutation_seed(std::uint64_t seed, int permutation);

// Permutation `permutation` of `labels`, drawn from one std::mt19937_64 seeded with
// permutation_seed(seed, permutation) among the permutations that map every fold onto a fold:
// first each fold's samples, in fold order, each fold's in table order, are shuffled by
// Fisher-Yates (for i from the last index down to 1, j = rng() % (i + 1), swap items i and j);
// then, for each fold size in ascending order, the folds of that size, in fold order, are
// shuffled the same way. Sample i of fold f (in table order) gets the label of the sample at
// place i of the shuffled samples of the fold that the shuffle of folds puts at f's place. With
// leave-one-out this is a uniform permutation of all labels; with stratified folds each fold
// keeps the class make-up of one of the folds, so the test compares like with like.
std::vector<int> permuted_labels(std::span<const int> labels, std::span<const int> fold_of_sample,
                                 int folds, std::uint64_t seed, int permutation);

}  // namespace crossval
