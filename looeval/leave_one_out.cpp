#include "leave_one_out.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "classprediction.hpp"
#include "distance_block.hpp"

namespace looeval {
namespace {

// Memory scheme: held-out samples are taken in blocks of up to 64, and each gets one row of
// distances to every sample (block x N floats, 4 MB at most unless a single row is larger)
// that the vote then reads. Each pair is thus computed twice (once from each side) instead
// of once: keeping every pair for reuse is an N x N / 2 matrix, 200 MB at 10,000 samples,
// far beyond a budget of a few megabytes over the table. A block shares every loaded tile
// of training values among its held-out samples, which is what keeps the distance kernel
// fast (it is then bound by the float arithmetic itself).
int block_size(int samples) {
  constexpr std::size_t budget_floats = std::size_t{1} << 20;
  const std::size_t by_budget = budget_floats / static_cast<std::size_t>(std::max(samples, 1));
  return static_cast<int>(std::clamp<std::size_t>(by_budget, 1, 64));
}

}  // namespace

int leave_one_out_correct(const common::SampleTable<float>& table, const ClassSymbols& classes) {
  const int samples = table.samples;
  const auto n = static_cast<std::size_t>(samples);
  const int block = std::min(block_size(samples), samples);
  std::vector<float> distances(static_cast<std::size_t>(block) * n);
  std::vector<float> training_distances(n > 0 ? n - 1 : 0);
  std::vector<int> training_classes(training_distances.size());
  VoteScratch scratch;
  const std::vector<int>& sample_class = classes.sample_class;

  int correct = 0;
  for (int first = 0; first < samples; first += block) {
    const int count = std::min(block, samples - first);
    distance_block(table.by_gene.data(), samples, table.genes, first, count, distances.data());
    for (int b = 0; b < count; ++b) {
      // The training set is the table without the held-out sample, in table order.
      const auto held = static_cast<std::size_t>(first + b);
      const float* row = distances.data() + static_cast<std::size_t>(b) * n;
      std::copy(row, row + held, training_distances.begin());
      std::copy(row + held + 1, row + n, training_distances.begin() + held);
      std::copy(sample_class.begin(), sample_class.begin() + held, training_classes.begin());
      std::copy(sample_class.begin() + held + 1, sample_class.end(),
                training_classes.begin() + held);
      correct += classprediction(training_distances, training_classes, classes.class_symbols,
                                 table.labels[held], scratch);
    }
  }
  return correct;
}

float accuracy_percent(int correct, int samples) {
  return static_cast<float>(correct) * 100.0f / static_cast<float>(samples);
}

}  // namespace looeval
