/*
 * Groups sample indices by class and cuts each group into heatmap columns. plan_columns finds one
 * run length shared by all classes, then slices each group with it, so no column mixes classes.
 */
#include "report/sample_columns.hpp"

#include <map>

namespace report {

std::vector<ClassGroup> group_by_class(std::span<const int> labels) {
  std::map<int, std::vector<int>> by_label;
  for (std::size_t s = 0; s < labels.size(); ++s)
    by_label[labels[s]].push_back(static_cast<int>(s));
  std::vector<ClassGroup> groups;
  for (auto& [label, samples] : by_label) groups.push_back({label, std::move(samples)});
  return groups;
}

ColumnPlan plan_columns(std::span<const int> labels, int max_columns) {
  ColumnPlan plan;
  plan.groups = group_by_class(labels);
  std::size_t largest = 1;
  for (const ClassGroup& group : plan.groups) largest = std::max(largest, group.samples.size());
  auto columns_for = [&](std::size_t run) {
    std::size_t count = 0;
    // Rounds up, because a short last run still takes a column: 7 samples in runs of 3 need 3.
    for (const ClassGroup& group : plan.groups) count += (group.samples.size() + run - 1) / run;
    return count;
  };
  // The search ends at the size of the largest class at the latest, where each class is down to
  // one column and longer runs gain nothing.
  std::size_t run = 1;
  while (run < largest && columns_for(run) > static_cast<std::size_t>(max_columns)) ++run;
  plan.samples_per_column = static_cast<int>(run);
  for (std::size_t g = 0; g < plan.groups.size(); ++g) {
    const std::vector<int>& samples = plan.groups[g].samples;
    for (std::size_t first = 0; first < samples.size(); first += run) {
      SampleColumn column;
      column.group = static_cast<int>(g);
      for (std::size_t s = first; s < samples.size() && s < first + run; ++s)
        column.samples.push_back(samples[s]);
      plan.columns.push_back(std::move(column));
    }
  }
  return plan;
}

}  // namespace report
