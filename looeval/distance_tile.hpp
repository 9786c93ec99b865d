// The distances between every pair of samples of two blocks, computed as float sums of squared
// differences and handed on only when they can still matter: the inner loop of leave-one-out
// scoring.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "common/base/thread_pool.hpp"

namespace looeval {

// A table as the tile kernel reads it: feature by feature, in groups of 16 samples, each group
// read whole. In place, with only the last group copied (padded with zeros) when the samples
// do not fill it; or, when `packed`, all of it copied group after group, each group feature by
// feature, which costs the table's size once but keeps a wide table's sweeps on few pages.
class TileTable {
 public:
  static constexpr int group = 16;

  // Borrows a table held feature by feature (by_gene[j * samples + i] is feature j of sample
  // i) for as long as this lives. The copy is made on `pool`'s threads, when one is given.
  TileTable(const float* by_gene, int samples, int features, bool packed,
            common::ThreadPool* pool = nullptr);

  int features() const { return features_; }
  // Where feature 0 of `sample` (a multiple of 4) is, and the step from one feature to the next.
  // Inline: the kernel asks for every group of columns it sweeps.
  const float* values(int sample, std::size_t& feature_step) const {
    // No features, nothing to read (and no storage to point into).
    if (features_ == 0) {
      feature_step = 0;
      return nullptr;
    }
    if (sample < in_place_) {
      feature_step = static_cast<std::size_t>(samples_);
      return by_gene_ + sample;
    }
    feature_step = group;
    const int at = sample - in_place_;
    return copy_.get() + static_cast<std::size_t>(at / group) * features_ * group + at % group;
  }

 private:
  const float* by_gene_;
  int samples_;
  int features_;
  int in_place_;  // samples read in place: whole groups, or none when packed
  // The other groups, one after another, 16 values per feature; left uninitialised until the
  // copy, so that its pages are first touched by the threads that fill them.
  std::unique_ptr<float[]> copy_;
};

// Where the sums of a tile go.
class PairSink {
 public:
  // Per sample, a sum above which its side of a pair can be skipped; readable up to the samples
  // rounded up to whole groups. Read afresh as take() lowers them.
  virtual const float* sum_bounds() const = 0;
  // Sums of pairs of `row` with columns column_first + c (sums[c]; row < column when a block
  // meets itself): for each bit c of `for_row` the sum is not above the row's bound, for each
  // bit of `for_column` not above the column's, or it is NaN (the bounds as they were read
  // before the call: the sink may have lowered them since). One call per row of a group, so
  // that the pairs cost no call each.
  virtual void take(int row, int column_first, unsigned for_row, unsigned for_column,
                    const float* sums) = 0;

 protected:
  ~PairSink() = default;
};

// Scratch of the tile kernel; one per thread of work.
class DistanceTile {
 public:
  // The widest kernel the processor can run (AVX-512, else AVX2), or one of them by name (the
  // processor must have it: see supported), or the one for any x86-64 processor.
  enum class Kernel { fastest, avx512, avx2, generic };
  explicit DistanceTile(Kernel kernel = Kernel::fastest);
  static bool supported(Kernel kernel);

  // For every row sample row_first.. (row_count) and column sample column_first..
  // (column_count), both firsts multiples of TileTable::group, computes the float sum over
  // the features in order of (x - y) * (x - y), every operation rounded to float, and hands it
  // to `sink` unless it is above both samples' bounds. When both blocks are the same, each pair
  // once.
  void compute(const TileTable& table, int row_first, int row_count, int column_first,
               int column_count, PairSink& sink);

 private:
  Kernel kernel_;               // the one chosen: never fastest
  std::vector<float> partial_;  // the sums between feature chunks, when there are several
};

}  // namespace looeval
