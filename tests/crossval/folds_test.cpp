// Fold assignment, the permutations of the labels and the single-precision reading of the input
// values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "common/table/sample_table.hpp"
#include "crossval/fold_run.hpp"
#include "crossval/folds.hpp"
#include "crossval/input_floats.hpp"
#include "crossval/labelling.hpp"
#include "tests/support/process.hpp"

namespace {

TEST(AssignFolds, LeaveOneOutPutsEverySampleInAFoldOfItsOwn) {
  const std::vector<int> classes = {0, 1, 1, 0, 2};
  EXPECT_EQ(crossval::assign_folds(classes, 5, 99), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(AssignFolds, StratifiedShuffleByHand) {
  // Labels 1 2 1 1 2 2 1: class 0 holds samples 0 2 3 6, class 1 samples 1 4 5. The first five
  // outputs of std::mt19937_64 seeded with 42 are 13930160852258120406, 11788048577503494824,
  // 13874630024467741450, 2513787319205155662 and 16662371453428439381.
  // Class 0: i = 3, j = ...406 % 4 = 2: 0 2 6 3; i = 2, j = ...824 % 3 = 2: unchanged;
  //          i = 1, j = ...450 % 2 = 0: 2 0 6 3.
  // Class 1: i = 2, j = ...662 % 3 = 0: 5 4 1; i = 1, j = ...381 % 2 = 1: unchanged.
  // Dealt in turn to 3 folds: 2->0 0->1 6->2 3->0 5->1 4->2 1->0.
  const std::vector<int> classes = {0, 1, 0, 0, 1, 1, 0};
  EXPECT_EQ(crossval::assign_folds(classes, 3, 42), (std::vector<int>{1, 0, 0, 0, 2, 1, 2}));
  // Seed 7 draws j = 3, 0, 0 for class 0 and 0, 1 for class 1: 2 3 0 6, then 5 4 1.
  EXPECT_EQ(crossval::assign_folds(classes, 3, 7), (std::vector<int>{2, 0, 0, 1, 2, 1, 0}));
}

TEST(AssignFolds, FoldSizesDifferByAtMostOneAndClassesSpreadEvenly) {
  std::vector<int> classes;
  for (int i = 0; i < 23; ++i) classes.push_back(i % 3 == 0 ? 1 : 0);
  const std::vector<int> fold = crossval::assign_folds(classes, 5, 3);
  const auto members = crossval::fold_members(fold, 5);
  for (const auto& m : members) {
    EXPECT_GE(m.size(), 4u);
    EXPECT_LE(m.size(), 5u);
    int minority = 0;
    for (int s : m) minority += classes[static_cast<std::size_t>(s)];
    EXPECT_GE(minority, 1);
    EXPECT_LE(minority, 2);
  }
}

}  // namespace

namespace {

TEST(InputFloats, AValueOnAFloatMidpointIsReadFromItsText) {
  // 1.0000000596046448 rounds to the double 1 + 2^-24, halfway between the floats 1 and
  // 1 + 2^-23; rounded once, the text lies above that point and gives 1 + 2^-23.
  test_support::ScratchDir dir;
  test_support::write_file(dir.file("t.txt"),
                           "3 2 2\n1.0000000596046448 0.5 1\n1.00000005960464477539062500 2 2\n"
                           "0.1 -1.0000000596046448 1\n");
  std::vector<common::MidpointFloats::Reading> readings;
  const auto table = crossval::read_table_keeping_midpoints(dir.file("t.txt"), 1, readings);
  const crossval::InputFloats floats(table, readings);
  EXPECT_EQ(floats.fixed_count(), 3u);
  EXPECT_EQ(floats.value(0, 0), std::strtof("1.0000000596046448", nullptr));
  EXPECT_EQ(floats.value(0, 0), 1.0f + std::ldexp(1.0f, -23));
  EXPECT_EQ(floats.value(0, 1), 1.0f);  // exactly halfway: to even
  EXPECT_EQ(floats.value(0, 2), 0.1f);
  EXPECT_EQ(floats.value(1, 2), -(1.0f + std::ldexp(1.0f, -23)));
  EXPECT_EQ(floats.value(1, 0), 0.5f);
}

}  // namespace

namespace {

TEST(TrainingMoments, EqualTheMomentsOfEachGeneAlone) {
  // Genes of every size class, ties and constants, over a subset of rows with gaps.
  std::mt19937 rng(8);
  for (int genes : {1, 7, 8, 9, 23}) {
    common::SampleTable<double> table;
    table.samples = 31;
    table.genes = genes;
    table.by_gene = common::realarray_allocation(genes, table.samples);
    for (int g = 0; g < genes; ++g)
      for (int s = 0; s < table.samples; ++s)
        table.by_gene[g][s] = g % 4 == 3   ? 0.1
                              : g % 4 == 2 ? static_cast<double>(rng() % 3)
                                           : std::ldexp(static_cast<double>(rng()), g * 9 - 40);
    std::vector<int> rows;
    for (int s = 0; s < table.samples; ++s)
      if (s % 5 != 2) rows.push_back(s);
    std::vector<geneclust::GeneMoments> moments;
    crossval::training_moments(table, rows, "", moments);
    for (int g = 0; g < genes; ++g) {
      const geneclust::GeneMoments alone = geneclust::gene_moments(table.by_gene[g], rows);
      EXPECT_EQ(moments[static_cast<std::size_t>(g)].mean, alone.mean) << genes << " genes, " << g;
      EXPECT_EQ(moments[static_cast<std::size_t>(g)].deviation, alone.deviation) << g;
    }
  }
}

}  // namespace

namespace {

// The permutation as documented, step by step: each fold's samples (in table order) shuffled
// in fold order, then the folds of each size (ascending sizes) shuffled; sample i of fold f
// takes the label of sample i of the shuffled fold put at f's place.
std::vector<int> plain_permutation(const std::vector<int>& labels, const std::vector<int>& fold,
                                   int folds, std::uint64_t seed, int p) {
  std::mt19937_64 rng(seed + static_cast<std::uint64_t>(p) * 0x9E3779B97F4A7C15ull);
  const auto shuffle = [&rng](std::vector<int>& items) {
    for (std::size_t i = items.size(); i-- > 1;) std::swap(items[i], items[rng() % (i + 1)]);
  };
  std::vector<std::vector<int>> members(static_cast<std::size_t>(folds));
  for (std::size_t s = 0; s < fold.size(); ++s)
    members[static_cast<std::size_t>(fold[s])].push_back(static_cast<int>(s));
  std::vector<std::vector<int>> shuffled = members;
  for (auto& m : shuffled) shuffle(m);
  std::vector<std::size_t> sizes;
  for (const auto& m : members) sizes.push_back(m.size());
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  std::vector<int> source(static_cast<std::size_t>(folds));
  for (std::size_t size : sizes) {
    std::vector<int> group;
    for (int f = 0; f < folds; ++f)
      if (members[static_cast<std::size_t>(f)].size() == size) group.push_back(f);
    std::vector<int> order = group;
    shuffle(order);
    for (std::size_t i = 0; i < group.size(); ++i)
      source[static_cast<std::size_t>(group[i])] = order[i];
  }
  std::vector<int> permuted(labels.size());
  for (int f = 0; f < folds; ++f)
    for (std::size_t i = 0; i < members[static_cast<std::size_t>(f)].size(); ++i)
      permuted[static_cast<std::size_t>(members[static_cast<std::size_t>(f)][i])] =
          labels[static_cast<std::size_t>(
              shuffled[static_cast<std::size_t>(source[static_cast<std::size_t>(f)])][i])];
  return permuted;
}

TEST(PermutedLabels, AreTheDocumentedShuffleAndKeepEveryFoldsClassMakeUp) {
  std::mt19937 rng(21);
  for (int trial = 0; trial < 60; ++trial) {
    const int samples = 3 + static_cast<int>(rng() % 40);
    const int classes = 1 + static_cast<int>(rng() % 4);
    std::vector<int> labels, sample_class;
    for (int s = 0; s < samples; ++s) {
      const int c = static_cast<int>(rng() % static_cast<unsigned>(classes));
      labels.push_back(10 * c - 3);
      sample_class.push_back(c);
    }
    // Class positions in order of first appearance, as the folds are dealt from.
    const auto symbols = common::collect_class_symbols(std::span<const int>(labels));
    const int folds = trial % 3 == 0 ? samples : 2 + static_cast<int>(rng() % (samples - 1));
    const std::vector<int> fold = crossval::assign_folds(symbols.sample_class, folds, trial);
    for (int p = 1; p <= 3; ++p) {
      const std::vector<int> permuted =
          crossval::permuted_labels(labels, fold, folds, static_cast<std::uint64_t>(trial), p);
      EXPECT_EQ(permuted, plain_permutation(labels, fold, folds, trial, p));
      // Each fold's labels are some fold's, one for one.
      std::multiset<std::vector<int>> before, after;
      for (int f = 0; f < folds; ++f) {
        std::vector<int> was, now;
        for (int s = 0; s < samples; ++s)
          if (fold[static_cast<std::size_t>(s)] == f) {
            was.push_back(labels[static_cast<std::size_t>(s)]);
            now.push_back(permuted[static_cast<std::size_t>(s)]);
          }
        std::sort(was.begin(), was.end());
        std::sort(now.begin(), now.end());
        before.insert(was);
        after.insert(now);
      }
      EXPECT_EQ(before, after) << samples << " samples, " << folds << " folds";
    }
  }
}

}  // namespace
