// Euclidean distances in single precision between held-out samples and every sample.
#pragma once

#include <cstddef>

namespace looeval {

// For each of the `count` samples first..first+count-1 and every sample p from `from` to the
// end of the table, writes out[b * samples + p] = the distance between sample first+b and
// sample p (columns before `from` are left as they are): the float sum over the features in
// order of (x - y) * (x - y), every operation rounded to float, then
// (float)sqrt((double)sum). `by_gene` holds the table feature by feature:
// by_gene[j * samples + i] is feature j of sample i. `out` has count * samples floats.
void distance_block(const float* by_gene, int samples, int features, int first, int count, int from,
                    float* out);

// For each of the `samples` samples of `by_gene` (laid out as above), writes out[p] = its
// distance to `query` (`features` values), computed the same way.
void distances_to_query(const float* by_gene, int samples, int features, const float* query,
                        float* out);

}  // namespace looeval
