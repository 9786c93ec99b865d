// Leave-one-out scoring of a table by the K-nearest-neighbour vote.
#pragma once

#include "class_symbols.hpp"
#include "sample_table.hpp"

namespace looeval {

// Counts the samples of `table` whose vote among all the other samples, in table order,
// picks their own label. `classes` comes from findclasssymbol on the table's labels.
// Borrows both; needs O(samples) floats of scratch per held-out sample of a block.
int leave_one_out_correct(const common::SampleTable<float>& table, const ClassSymbols& classes);

// The share of correct predictions in percent, in single precision:
// (float)correct * 100 / (float)samples.
float accuracy_percent(int correct, int samples);

}  // namespace looeval
