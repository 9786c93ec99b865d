// Euclidean distances in single precision from one query sample to every training sample.
#pragma once

namespace looeval {

// For each of the `samples` samples of `by_gene` (held feature by feature: by_gene[j * samples
// + i] is feature j of sample i), writes out[p] = its distance to `query` (`features` values):
// the float sum over the features in order of (x - y) * (x - y), every operation rounded to
// float, then (float)sqrt((double)sum).
void distances_to_query(const float* by_gene, int samples, int features, const float* query,
                        float* out);

}  // namespace looeval
