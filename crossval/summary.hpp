// What geneclust-cv prints on its standard output: the accuracies and which are honest, and
// with repeats or permutations their spread and p-values.
#pragma once

#include <string>

#include "common/output/text_writer.hpp"
#include "crossval/cross_validation.hpp"

namespace crossval {

void print_summary(common::TextWriter& out, const std::string& table, int samples, int genes,
                   const CvSettings& settings, const CvResult& result, const std::string& folder);

}  // namespace crossval
