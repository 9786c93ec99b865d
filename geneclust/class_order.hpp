// The samples of a selection grouped by class. Every result of the method is the same in any
// sample order as long as no value is NaN or infinite (a sample number appears only in the
// failure such a value causes, and the mean genes are per sample), so a selection with three or
// more classes may run on its samples grouped by class: each class's samples are then one run
// of memory, which the walk's trials read without gathering them sample by sample.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "geneclust/rough_set.hpp"
#include "geneclust/selection.hpp"

namespace geneclust {

// Whether a selection with these classes gains from grouping its samples: with two classes
// the walk already sweeps samples in place.
bool grouping_pays(const SampleClasses& classes);

// The labels of the samples in grouped order: classes.class_members order.
std::vector<int> grouped_labels(std::span<const int> labels, const SampleClasses& classes);

// Genes held row by row: gene g's values at values + g * stride, the first `classes.samples`
// of them the selection's.
struct GeneRows {
  double* values;
  int genes;
  std::size_t stride;
};

// Moves each gene's values into grouped order (position i takes sample
// classes.class_members[i]) and returns true; or, when a value is not finite, leaves every
// gene as it was and returns false.
bool group_by_class(GeneRows rows, const SampleClasses& classes, common::ThreadPool* pool);

// Puts genes grouped by group_by_class back into sample order.
void ungroup(GeneRows rows, const SampleClasses& classes, common::ThreadPool* pool);

// Puts the mean genes of a selection run on grouped samples into sample order.
void ungroup_means(Selection& selection, const SampleClasses& classes);

}  // namespace geneclust
