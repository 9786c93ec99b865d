// Fold assignment and the single-precision reading of the input values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "common/table/sample_table.hpp"
#include "crossval/fold_run.hpp"
#include "crossval/folds.hpp"
#include "crossval/input_floats.hpp"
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
