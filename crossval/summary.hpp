// What geneclust-cv prints on its standard output: the five accuracies and which is honest.
#pragma once

#include <string>

#include "common/output/text_writer.hpp"
#include "crossval/cross_validation.hpp"

namespace crossval {

void print_summary(common::TextWriter& out, const std::string& table, int samples, int genes,
                   int folds, bool leave_one_out, const CvSettings& settings, const Scores& scores,
                   const std::string& folder);

}  // namespace crossval
