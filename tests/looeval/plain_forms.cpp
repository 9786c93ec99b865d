/*
 * Leave-one-out nearest-neighbour classification in plain loops, as the reference the faster forms
 * are tested against. Each sample in turn is taken out, its distances to the others are sorted
 * with their labels, and the nearest ones vote. The result counts the samples whose vote gives
 * their own label.
 */
#include "tests/looeval/plain_forms.hpp"

#include <cmath>
#include <cstddef>
#include <utility>

namespace plain {

float squared_sum(const float* a, const float* b, int m) {
  float sum = 0.0f;
  for (int j = 0; j < m; ++j) {
    // Rounded to float at each step, in feature order: the tests compare bits, so regrouping the
    // sum can fail them.
    float d = a[j] - b[j];
    float p = d * d;
    sum = sum + p;
  }
  return sum;
}

float distance(const float* a, const float* b, int m) {
  return static_cast<float>(std::sqrt(static_cast<double>(squared_sum(a, b, m))));
}

// Not stable, and the order of ties decides who votes: distances 2, 2, 1 with labels 5, 6, 7 end
// as 1, 2, 2 with 7, 6, 5.
void exchange_sort(std::vector<float>& distances, std::vector<int>& labels) {
  const std::size_t n = distances.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (distances[i] > distances[j]) {
        std::swap(distances[i], distances[j]);
        std::swap(labels[i], labels[j]);
      }
}

int predicted_label(std::vector<float> distances, std::vector<int> labels,
                    const std::vector<int>& class_symbols) {
  const int n = static_cast<int>(distances.size());
  // Rounded down: 8 neighbours give 2 votes, 9 give 3. With none, nobody votes and the first class
  // wins.
  const int k = static_cast<int>(std::sqrt(static_cast<double>(n)));
  exchange_sort(distances, labels);
  std::vector<int> counts(class_symbols.size(), 0);
  for (int i = 0; i < k; ++i)
    for (std::size_t c = 0; c < class_symbols.size(); ++c)
      if (class_symbols[c] == labels[static_cast<std::size_t>(i)]) {
        ++counts[c];
        break;
      }
  std::size_t best = 0;
  // Strictly greater, so a tie goes to the class earlier in class_symbols.
  for (std::size_t c = 1; c < counts.size(); ++c)
    if (counts[c] > counts[best]) best = c;
  return class_symbols[best];
}

int vote(std::vector<float> distances, std::vector<int> labels,
         const std::vector<int>& class_symbols, int actual_label) {
  return predicted_label(std::move(distances), std::move(labels), class_symbols) == actual_label
             ? 1
             : 0;
}

int classprediction(const std::vector<std::vector<float>>& training, const float* test,
                    const std::vector<int>& class_symbols, const std::vector<int>& labels, int m,
                    int actual_label) {
  std::vector<float> distances;
  for (const auto& row : training) distances.push_back(distance(row.data(), test, m));
  return vote(std::move(distances), labels, class_symbols, actual_label);
}

int leave_one_out(const std::vector<std::vector<float>>& rows, const std::vector<int>& labels,
                  const std::vector<int>& class_symbols, int m) {
  int correct = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::vector<float>> training;
    std::vector<int> training_labels;
    for (std::size_t p = 0; p < rows.size(); ++p) {
      // The rest keep their order, on which the sort's ties depend.
      if (p == i) continue;
      training.push_back(rows[p]);
      training_labels.push_back(labels[p]);
    }
    correct +=
        classprediction(training, rows[i].data(), class_symbols, training_labels, m, labels[i]);
  }
  return correct;
}

}  // namespace plain
