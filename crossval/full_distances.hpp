// Distances over every input feature, in single precision exactly as looeval computes them:
// a float sum over the features in order of (x - y) * (x - y), every step rounded to float, then
// (float)sqrt((double)sum).
#pragma once

#include <span>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "crossval/input_floats.hpp"

namespace crossval {

// For each held-out sample held[b] and every sample p of the table from `from` on, writes
// out[b * samples + p] = their distance (columns before `from` are left as they are). `chunk` is
// scratch, reused across calls.
void full_distance_block(const InputFloats& floats, int samples, int genes,
                         std::span<const int> held, float* out, std::vector<float>& chunk,
                         int from = 0);

// The distances between every pair of samples, at r * samples + c, on the pool's threads: each
// feature converted to float once for all pairs, each pair computed once (the distance is
// symmetric to the bit) and mirrored.
std::vector<float> full_distance_matrix(const InputFloats& floats, int samples, int genes,
                                        common::ThreadPool& pool);

}  // namespace crossval
