// Leave-one-out scoring of a table by the K-nearest-neighbour vote.
#pragma once

#include "common/sample_table.hpp"
#include "looeval/class_symbols.hpp"

namespace looeval {

// How the distances are computed and held.
struct DistanceScheme {
  int block = 64;            // held-out samples computed together, each with one row of N
  bool reuse_pairs = false;  // compute each pair once and keep it for the later sample
};

// The scheme for a table of `samples` x `features`: the block as large as 4 MB of rows
// allows (1 to 64), and pairs reused when keeping them takes at most 8 MB plus a fifth of
// the table.
DistanceScheme choose_scheme(int samples, int features);

// Counts the samples of `table` whose vote among all the other samples, in table order,
// picks their own label. `classes` comes from findclasssymbol on the table's labels.
// Borrows both. The result does not depend on the scheme.
int leave_one_out_correct(const common::SampleTable<float>& table, const ClassSymbols& classes,
                          DistanceScheme scheme);
int leave_one_out_correct(const common::SampleTable<float>& table, const ClassSymbols& classes);

// The share of correct predictions in percent, in single precision:
// (float)correct * 100 / (float)samples.
float accuracy_percent(int correct, int samples);

}  // namespace looeval
