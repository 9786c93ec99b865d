// Random sample tables for the differential tests of the distance kernels and the
// leave-one-out loop: ties, NaNs, infinities and wide spreads.
#pragma once

#include <random>
#include <vector>

#include "common/table/sample_table.hpp"

namespace looeval_test {

struct RandomTable {
  int n = 0;
  int m = 0;
  std::vector<std::vector<float>> rows;  // rows[i][j]: feature j of sample i
  std::vector<float> by_gene;            // by_gene[j * n + i]
};

// Values from a handful of levels (ties), with NaNs and infinities, or spread wide enough
// that float rounding of every step matters.
RandomTable random_table(std::mt19937& rng, int n, int m);

// `c` random distinct labels over n samples, each used at least once, at times heavily
// imbalanced so that right and wrong votes both occur.
std::vector<int> random_labels(std::mt19937& rng, int n, int c);

// The sample table of `t` with the given labels and class count.
common::SampleTable<float> sample_table(const RandomTable& t, std::vector<int> labels, int c);

}  // namespace looeval_test
