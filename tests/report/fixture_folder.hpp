// Result folders for the report tests: the committed fixture copied into a scratch
// directory, and synthetic folders of any size.
#pragma once

#include <string>
#include <vector>

namespace report_tests {

// Copies every file of the committed fixture folder FIXTURES_DIR/`name` into `dir`.
void copy_fixture_folder(const std::string& name, const std::string& dir);

struct SyntheticShape {
  std::vector<int> class_sizes;  // samples of class 1, 2, ... in that order
  int genes = 0;
  int clusters = 0;
  int members_per_cluster = 0;  // besides the leader; clusters * (1 + members) <= genes
};

// Writes a consistent result folder: gene g at rank g with relevance falling linearly from
// 1 to 0, cluster c led by gene c and joined by its own run of later genes (alternating
// signs), and both result tables of `clusters` columns.
void write_synthetic_folder(const std::string& dir, const SyntheticShape& shape);

// The report a run writes into `dir` by default.
std::string report_path(const std::string& dir);

}  // namespace report_tests
