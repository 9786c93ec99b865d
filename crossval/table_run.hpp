// geneclust-cv on a table: the whole run, or one part of it as a job.
#pragma once

#include "common/output/text_writer.hpp"
#include "crossval/options.hpp"

namespace crossval {

// Reads the table, cross-validates the selection and writes the results (a job: its part's
// file) into options.output, printing the summary (a job: one line); argc and argv go into
// run.json.
void run_on_table(const CvOptions& options, int argc, char** argv, common::TextWriter& out);

}  // namespace crossval
