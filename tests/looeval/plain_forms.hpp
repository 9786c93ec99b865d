// The vote and the distances computed the plain way, step by step, as references for the
// fast kernels.
#pragma once

#include <vector>

namespace plain {

// The float sum in feature order of (a - b) * (a - b) over two samples of m features, each
// operation rounded to float.
float squared_sum(const float* a, const float* b, int m);

// The Euclidean distance of two samples: (float)sqrt((double)squared_sum).
float distance(const float* a, const float* b, int m);

// Ascending exchange sort: for each position i and each later position j in order, exchange
// distances i and j, and labels i and j, when distance i > distance j.
void exchange_sort(std::vector<float>& distances, std::vector<int>& labels);

// The whole vote of one test sample: distances to the n training rows, the exchange sort,
// the first K = (int)sqrt(n) labels counted at their position in class_symbols, the first
// maximum wins; 1 when the winner equals actual_label.
int classprediction(const std::vector<std::vector<float>>& training, const float* test,
                    const std::vector<int>& class_symbols, const std::vector<int>& labels, int m,
                    int actual_label);

// The label the vote picks from given distances (in training order): the exchange sort, the
// first K labels counted at their position in class_symbols, the first maximum.
int predicted_label(std::vector<float> distances, std::vector<int> labels,
                    const std::vector<int>& class_symbols);

// The same vote from given distances (in training order) instead of training rows.
int vote(std::vector<float> distances, std::vector<int> labels,
         const std::vector<int>& class_symbols, int actual_label);

// Leave-one-out over a table held sample by sample (rows[i] = the m features of sample i):
// the number of samples whose vote among all the others, in table order, is right.
int leave_one_out(const std::vector<std::vector<float>>& rows, const std::vector<int>& labels,
                  const std::vector<int>& class_symbols, int m);

}  // namespace plain
