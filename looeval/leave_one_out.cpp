#include "looeval/leave_one_out.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "looeval/classprediction.hpp"
#include "looeval/distance_block.hpp"

namespace looeval {
namespace {

// Memory scheme. Held-out samples are taken in blocks of up to 64, and each gets one row of
// distances to every sample (block x N floats, 4 MB at most unless a single row is larger)
// that the vote then reads; a block shares every loaded tile of training values among its
// held-out samples, which is what keeps the distance kernel fast.
//
// The distance is symmetric to the bit, so a block need only compute the samples from its
// own first on when the distances to the earlier samples have been kept from the earlier
// blocks: a triangle of N x N / 2 floats, 6.5 MB for 1,800 samples but 200 MB for 10,000.
// So pairs are kept only when that fits a few megabytes beyond the table; otherwise each
// pair is computed twice, once from each side, in O(N) floats per held-out sample.
constexpr std::size_t row_budget_bytes = std::size_t{4} << 20;
constexpr std::size_t pair_budget_bytes = std::size_t{8} << 20;

// Keeps, for every sample p, its distances to the samples before the block of p, which the
// earlier blocks computed: row p holds block_start(p) floats.
class EarlierPairs {
 public:
  EarlierPairs(int samples, int block) : offset_(static_cast<std::size_t>(samples)) {
    std::size_t total = 0;
    for (int p = 0; p < samples; ++p) {
      offset_[static_cast<std::size_t>(p)] = total;
      total += static_cast<std::size_t>(p / block * block);
    }
    values_.resize(total);
  }
  float* row(int p) { return values_.data() + offset_[static_cast<std::size_t>(p)]; }

  // Files the rows of the block at `first` (stride `samples`) under every later sample.
  void keep(const float* rows, int samples, int first, int count) {
    const auto stride = static_cast<std::size_t>(samples);
    for (int p = first + count; p < samples; ++p) {
      float* earlier = row(p) + first;
      for (int b = 0; b < count; ++b) earlier[b] = rows[static_cast<std::size_t>(b) * stride + p];
    }
  }

 private:
  std::vector<std::size_t> offset_;
  std::vector<float> values_;
};

}  // namespace

DistanceScheme choose_scheme(int samples, int features) {
  const std::size_t n = static_cast<std::size_t>(std::max(samples, 1));
  DistanceScheme scheme;
  scheme.block = static_cast<int>(std::clamp<std::size_t>(row_budget_bytes / (n * 4), 1, 64));
  const std::size_t table_bytes = n * static_cast<std::size_t>(std::max(features, 0)) * 4;
  scheme.reuse_pairs = n * n / 2 * 4 <= pair_budget_bytes + table_bytes / 5;
  return scheme;
}

int leave_one_out_correct(const common::SampleTable<float>& table, const ClassSymbols& classes) {
  return leave_one_out_correct(table, classes, choose_scheme(table.samples, table.genes));
}

int leave_one_out_correct(const common::SampleTable<float>& table, const ClassSymbols& classes,
                          DistanceScheme scheme) {
  const int samples = table.samples;
  const auto n = static_cast<std::size_t>(samples);
  const int block = std::max(1, std::min(scheme.block, samples));
  std::vector<float> rows(static_cast<std::size_t>(block) * n);
  EarlierPairs earlier(scheme.reuse_pairs ? samples : 0, block);
  VoteScratch scratch;
  const std::vector<int>& sample_class = classes.sample_class;
  // The training set is the table without the held-out sample, in table order. Its classes
  // for held-out sample h are sample_class without entry h: from h - 1 to h only position
  // h - 1 changes, so the list is kept up to date instead of being rebuilt.
  std::vector<int> training_classes(sample_class.begin() + std::min<std::size_t>(n, 1),
                                    sample_class.end());

  int correct = 0;
  for (int first = 0; first < samples; first += block) {
    const int count = std::min(block, samples - first);
    const int from = scheme.reuse_pairs ? first : 0;
    distance_block(table.by_gene.data(), samples, table.genes, first, count, from, rows.data());
    if (scheme.reuse_pairs) earlier.keep(rows.data(), samples, first, count);
    for (int b = 0; b < count; ++b) {
      const auto held = static_cast<std::size_t>(first + b);
      float* row = rows.data() + static_cast<std::size_t>(b) * n;
      if (from > 0) std::copy(earlier.row(first + b), earlier.row(first + b) + from, row);
      // The row becomes the training distances: the held-out sample's own entry is closed up.
      std::copy(row + held + 1, row + n, row + held);
      if (held > 0) training_classes[held - 1] = sample_class[held - 1];
      correct += classprediction(std::span<const float>(row, n - 1), training_classes,
                                 classes.class_symbols, table.labels[held], scratch);
    }
  }
  return correct;
}

float accuracy_percent(int correct, int samples) {
  return static_cast<float>(correct) * 100.0f / static_cast<float>(samples);
}

}  // namespace looeval
