// Samples grouped by class, and merged into runs when they are more than fit across.
#include <gtest/gtest.h>

#include <vector>

#include "report/sample_columns.hpp"

namespace {

std::vector<std::vector<int>> samples_of(const report::ColumnPlan& plan) {
  std::vector<std::vector<int>> columns;
  for (const report::SampleColumn& column : plan.columns) columns.push_back(column.samples);
  return columns;
}

TEST(SampleColumns, OneColumnPerSampleWhenTheyFit) {
  const std::vector<int> labels = {2, 1, 1, 2};
  const report::ColumnPlan plan = report::plan_columns(labels, 4);
  ASSERT_EQ(plan.groups.size(), 2u);
  EXPECT_EQ(plan.groups[0].label, 1);  // classes in ascending label order
  EXPECT_EQ(plan.samples_per_column, 1);
  EXPECT_EQ(samples_of(plan), (std::vector<std::vector<int>>{{1}, {2}, {0}, {3}}));
  EXPECT_EQ(plan.columns[2].group, 1);
}

TEST(SampleColumns, MergesRunsWithinAClass) {
  // Class 1 holds samples 1, 2, 4, 5, 6 and class 2 holds 0, 3, 7. At most 4 columns:
  // runs of 2 give 3 + 2 = 5 columns, runs of 3 give 2 + 1 = 3.
  const std::vector<int> labels = {2, 1, 1, 2, 1, 1, 1, 2};
  const report::ColumnPlan plan = report::plan_columns(labels, 4);
  EXPECT_EQ(plan.samples_per_column, 3);
  EXPECT_EQ(samples_of(plan), (std::vector<std::vector<int>>{{1, 2, 4}, {5, 6}, {0, 3, 7}}));
}

TEST(SampleColumns, MoreClassesThanColumnsGiveOneColumnEach) {
  const std::vector<int> labels = {3, 1, 2, 1};
  const report::ColumnPlan plan = report::plan_columns(labels, 2);
  EXPECT_EQ(samples_of(plan), (std::vector<std::vector<int>>{{1, 3}, {2}, {0}}));
}

}  // namespace
