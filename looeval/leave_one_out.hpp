// Leave-one-out scoring of a table by the K-nearest-neighbour vote.
#pragma once

#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/sample_table.hpp"
#include "looeval/class_symbols.hpp"

namespace looeval {

// How the work is cut up. The samples fall into blocks (a pair of blocks is one tile of the
// kernel) and the blocks into bands; a pair of bands is one task. With `matrix`, a tile is one
// task instead, and every distance is kept until the tiles are done (DistanceMatrix).
struct DistanceScheme {
  int block = 256;      // samples per block, rounded up to a multiple of 16
  int band = 1;         // blocks per band
  int threads = 1;      // threads worth starting: more than the tasks of a round would idle
  bool matrix = false;  // tiles in any order into a matrix of the distances
};

// The scheme for a table of `samples` x `features` on at most `threads` threads: on one
// thread a single band; on several, a distance matrix when it is small beside the table
// (worth_a_distance_matrix), else enough bands that a round has a few tasks per thread.
DistanceScheme choose_scheme(int samples, int features, int threads);

// The threads worth using to score `table`, at most `threads`: fewer for a small table, whose
// pairs take less time than the threads would cost (common::threads_for_work).
int leave_one_out_threads(const common::SampleTable<float>& table, int threads);

// Counts the samples of `table` whose vote among all the other samples, in table order,
// picks their own label. `classes` comes from findclasssymbol on the table's labels.
// Borrows all four. The result depends neither on the scheme nor on the pool's size.
int leave_one_out_correct(const common::SampleTable<float>& table, const ClassSymbols& classes,
                          DistanceScheme scheme, common::ThreadPool& pool);

// The class (position among `classes`) that each sample's vote picks, by sample.
std::vector<int> leave_one_out_predicted(const common::SampleTable<float>& table,
                                         const ClassSymbols& classes, DistanceScheme scheme,
                                         common::ThreadPool& pool);

// The same on the calling thread alone, with the scheme for one thread.
int leave_one_out_correct(const common::SampleTable<float>& table, const ClassSymbols& classes);

// The share of correct predictions in percent, in single precision:
// (float)correct * 100 / (float)samples.
float accuracy_percent(int correct, int samples);

}  // namespace looeval
