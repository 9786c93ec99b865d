// What the end-to-end tests of geneclust-cv share: running it in a folder, small tables with
// and without signal, and reading its accuracy file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace cv_test {

using Files = std::map<std::string, std::string>;

// Runs `program` (geneclust-cv by default) with `args` in `dir`.
test_support::RunResult run_in(const test_support::ScratchDir& dir,
                               const std::vector<std::string>& args,
                               const char* program = GENECLUST_CV_PATH);

// Every file of `dir` but `except`.
Files files_in(const std::string& dir, const std::string& except);

// A table of `samples` x `genes` values from a few levels (ties) with some signal, labels of
// `classes` values in shuffled order.
std::string random_table(unsigned seed, int samples, int genes, int classes);

// Pure noise: normal values with four decimals, labels 1 and 2 in turn.
std::string noise_table(unsigned seed, int samples, int genes);

// The rows of cv_accuracy.tsv by "features selection": the accuracy column.
std::map<std::string, std::string> accuracies(const std::string& tsv);

// The lines of a tab-separated file after its header, each cut into its fields.
std::vector<std::vector<std::string>> tsv_rows(const std::string& text);

// A table's text with its labels replaced by `labels` (and its class count by theirs).
std::string with_labels(const std::string& table, const std::vector<int>& labels);

// Runs every fold of `table_file` in `dir` as a job of its own, into `dir`/jobs.
void run_fold_jobs(const test_support::ScratchDir& dir, const std::string& table_file,
                   const std::vector<std::string>& settings, int folds);

}  // namespace cv_test
