// geneclust-cv --merge DIR: the files of a single run from a complete set of fold files.
#pragma once

#include "common/output/text_writer.hpp"
#include "crossval/options.hpp"

namespace crossval {

// Merges the fold files of *options.merge into the files a single run writes there, and prints
// the summary a single run prints.
void merge_fold_jobs(const CvOptions& options, common::TextWriter& out);

}  // namespace crossval
