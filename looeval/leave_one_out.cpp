#include "looeval/leave_one_out.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "looeval/block_rounds.hpp"
#include "looeval/classprediction.hpp"
#include "looeval/distance_matrix.hpp"
#include "looeval/distance_tile.hpp"
#include "looeval/nearest_places.hpp"
#include "looeval/pair_feed.hpp"
#include "looeval/streamed_places.hpp"

namespace looeval {
namespace {

// Work scheme. The distance is symmetric to the bit, so each pair of samples is computed once,
// in a tile of two blocks, and offered to both of its samples, each of which keeps only what
// can still reach its first K places (StreamedPlaces): O(N K) memory beside the table. Tasks
// are pairs of bands, taken by the threads as they finish; no two running tasks share a band,
// so no sample's state is touched by two threads at once. What each sample keeps does not
// depend on the order of its distances, so neither does the result.
//
// Within a task the row block stays while the column blocks pass, so the row samples' states
// stay in cache and only the column samples' are fetched per tile: large blocks mean fewer
// fetches.
constexpr int largest_block = 256;
constexpr int wide_table = 256;      // features: more than one sweep of the kernel
constexpr int tasks_per_thread = 2;  // per round: more balance, but smaller blocks and more rounds
// Tiles per thread with a distance matrix: enough that the last ones even out, while the
// largest blocks that allow it reuse each feature the most.
constexpr int tiles_per_thread = 4;

int round_up(int value, int step) {
  return (value + step - 1) / step * step;
}
int divide_up(int value, int by) {
  return (value + by - 1) / by;
}

}  // namespace

DistanceScheme choose_scheme(int samples, int features, int threads) {
  constexpr int group = TileTable::group;
  samples = std::max(samples, 1);
  // No more threads than samples could be used (and any count asked stays in range below).
  threads = std::clamp(threads, 1, samples);
  if (worth_a_distance_matrix(samples, features, threads)) {
    DistanceScheme scheme;
    scheme.matrix = true;
    long long tiles = 1;
    for (scheme.block = largest_block; scheme.block > group; scheme.block /= 2) {
      const long long blocks = divide_up(samples, scheme.block);
      tiles = blocks * (blocks + 1) / 2;
      if (tiles >= static_cast<long long>(tiles_per_thread) * threads) break;
    }
    const long long blocks = divide_up(samples, scheme.block);
    tiles = blocks * (blocks + 1) / 2;
    scheme.threads = static_cast<int>(std::min<long long>(threads, tiles));
    return scheme;
  }
  // A round has about bands / 2 tasks.
  const int bands =
      threads == 1
          ? 1
          : static_cast<int>(std::min<long long>(2LL * tasks_per_thread * threads, samples));
  const int band_samples = divide_up(samples, bands);
  const int band_blocks = divide_up(band_samples, largest_block);
  DistanceScheme scheme;
  scheme.block =
      std::max(group, (divide_up(band_samples, band_blocks) + group / 2) / group * group);
  scheme.band = band_blocks;
  const int band_count = divide_up(samples, scheme.block * scheme.band);
  scheme.threads = std::clamp((band_count + 1) / 2, 1, threads);
  return scheme;
}

int leave_one_out_threads(const common::SampleTable<float>& table, int threads) {
  if (!common::threads_follow_work()) return threads;
  // Each pair once: a subtraction, a product and a sum per feature, and the offer of its sum.
  const double pairs = 0.5 * table.samples * std::max(table.samples - 1, 0);
  return common::threads_for_work(pairs * (table.genes + 4.0), threads);
}

std::vector<int> leave_one_out_predicted(const common::SampleTable<float>& table,
                                         const ClassSymbols& classes, DistanceScheme scheme,
                                         common::ThreadPool& pool) {
  const int samples = table.samples;
  const int k = samples > 1 ? neighbour_count(samples - 1) : 0;
  const int block = round_up(std::max(1, scheme.block), TileTable::group);
  const int band = std::max(1, scheme.band);
  const int blocks = divide_up(samples, block);
  const int bands = divide_up(blocks, band);
  const auto block_size = [&](int b) { return std::min(block, samples - b * block); };
  // Without features every distance is 0 and the exchange sort moves nothing: the first k
  // training places vote, and no pair need be looked at.
  const bool no_features = table.genes == 0;
  StreamedPlaces places(samples, no_features ? 0 : k);
  std::vector<DistanceTile> tiles(static_cast<std::size_t>(pool.size()));
  const bool use_matrix = scheme.matrix && k > 0 && !no_features;
  DistanceMatrix matrix(use_matrix ? samples : 0);

  PairFeed feed(places, samples);

  if (k > 0 && !no_features) {
    // Threads sweeping a wide table in place in band pairs miss its pages, one per feature, all
    // at once. The matrix's tiles read it in place as fast as a copy, and spare its memory.
    const bool packed = pool.size() > 1 && table.genes > wide_table && !use_matrix;
    const TileTable tile_table(table.by_gene.data(), samples, table.genes, packed, &pool);
    const auto compute = [&](BlockPair pair, DistanceTile& tile) {
      const int row_end = std::min(blocks, (pair.first + 1) * band);
      const int column_end = std::min(blocks, (pair.second + 1) * band);
      for (int i = pair.first * band; i < row_end; ++i) {
        places.prefetch(i * block, block_size(i));
        for (int j = pair.first == pair.second ? i : pair.second * band; j < column_end; ++j) {
          places.prefetch(j * block, block_size(j));
          tile.compute(tile_table, i * block, block_size(i), j * block, block_size(j), feed);
        }
      }
    };
    if (use_matrix) {
      // Every tile once, the pairs of distinct blocks first (those within a block are half the
      // work, so they even out the end), each as soon as a thread is free.
      std::vector<BlockPair> order;
      for (int i = 0; i < blocks; ++i)
        for (int j = i + 1; j < blocks; ++j) order.push_back({i, j});
      for (int i = 0; i < blocks; ++i) order.push_back({i, i});
      pool.run(static_cast<int>(order.size()), [&](int task, int worker) {
        const BlockPair pair = order[static_cast<std::size_t>(task)];
        tiles[static_cast<std::size_t>(worker)].compute(tile_table, pair.first * block,
                                                        block_size(pair.first), pair.second * block,
                                                        block_size(pair.second), matrix);
      });
    } else if (pool.size() == 1) {
      for (const std::vector<BlockPair>& round : block_rounds(bands))
        for (const BlockPair pair : round) compute(pair, tiles[0]);
    } else {
      // Each thread takes band pairs until none is left, the next as soon as its last is done.
      BlockPairQueue queue(bands);
      pool.run(pool.size(), [&](int, int worker) {
        BlockPair pair;
        while (queue.take(pair)) {
          try {
            compute(pair, tiles[static_cast<std::size_t>(worker)]);
          } catch (...) {
            queue.release(pair);  // the other threads may still need its bands
            throw;
          }
          queue.release(pair);
        }
      });
    }
  }

  // The votes, a block of samples per task.
  std::vector<PlacesScratch> scratch(static_cast<std::size_t>(pool.size()));
  std::vector<std::vector<int>> counts(static_cast<std::size_t>(pool.size()));
  std::vector<int> predicted(static_cast<std::size_t>(samples), 0);
  const std::vector<int>& sample_class = classes.sample_class;
  pool.run(blocks, [&](int task, int worker) {
    const auto w = static_cast<std::size_t>(worker);
    for (int s = task * block; s < task * block + block_size(task); ++s) {
      std::span<const int> voters;
      if (no_features) {
        std::vector<int>& first = scratch[w].places;
        first.resize(static_cast<std::size_t>(k));
        for (int i = 0; i < k; ++i) first[static_cast<std::size_t>(i)] = i < s ? i : i + 1;
        voters = first;
      } else {
        if (use_matrix) matrix.offer_all(s, places);
        voters = places.places(s, scratch[w]);
      }
      predicted[static_cast<std::size_t>(s)] =
          most_voted_class(voters, sample_class, classes.count(), counts[w]);
    }
  });
  return predicted;
}

int leave_one_out_correct(const common::SampleTable<float>& table, const ClassSymbols& classes,
                          DistanceScheme scheme, common::ThreadPool& pool) {
  const std::vector<int> predicted = leave_one_out_predicted(table, classes, scheme, pool);
  int total = 0;
  for (std::size_t s = 0; s < predicted.size(); ++s)
    total += classes.class_symbols[static_cast<std::size_t>(predicted[s])] == table.labels[s];
  return total;
}

int leave_one_out_correct(const common::SampleTable<float>& table, const ClassSymbols& classes) {
  common::ThreadPool pool(1);
  return leave_one_out_correct(table, classes, choose_scheme(table.samples, table.genes, 1), pool);
}

float accuracy_percent(int correct, int samples) {
  return static_cast<float>(correct) * 100.0f / static_cast<float>(samples);
}

}  // namespace looeval
