// The columns of a heatmap: samples grouped by class, and, when there are more samples
// than fit across the page, runs of samples of one class merged into one column.
#pragma once

#include <span>
#include <vector>

namespace report {

struct ClassGroup {
  int label = 0;
  std::vector<int> samples;  // 0-based sample indices, in table order
};

// The samples grouped by class label, the classes in ascending label order.
std::vector<ClassGroup> group_by_class(std::span<const int> labels);

struct SampleColumn {
  int group = 0;             // index into ColumnPlan::groups
  std::vector<int> samples;  // the samples the column averages, in table order
};

struct ColumnPlan {
  std::vector<ClassGroup> groups;
  std::vector<SampleColumn> columns;
  int samples_per_column = 1;  // at most; the last column of a class may hold fewer
};

// One column per sample when the samples number at most `max_columns`; otherwise the
// smallest run length b for which runs of b consecutive samples of a class (the last run
// of each class shorter) make at most `max_columns` columns. With more classes than
// `max_columns`, each class becomes one column.
ColumnPlan plan_columns(std::span<const int> labels, int max_columns);

}  // namespace report
