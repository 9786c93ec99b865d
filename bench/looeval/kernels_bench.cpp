// The two kernels of looeval: a block of held-out distances, and the first K places of the
// exchange sort of one distance list.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "looeval/distance_block.hpp"
#include "looeval/nearest_places.hpp"

namespace {

// args: samples, features; one block of 64 held-out samples against all.
void distance_block_64(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int m = static_cast<int>(state.range(1));
  std::mt19937 rng(1);
  std::normal_distribution<float> value(0.0f, 1.0f);
  std::vector<float> by_gene(static_cast<std::size_t>(n) * m);
  for (float& x : by_gene) x = value(rng);
  const int count = std::min(64, n);
  std::vector<float> out(static_cast<std::size_t>(count) * n);
  for (auto _ : state) {
    looeval::distance_block(by_gene.data(), n, m, 0, count, 0, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * count * n * static_cast<int64_t>(m));
}
BENCHMARK(distance_block_64)->Args({1797, 64})->Args({512, 12625})->Args({10000, 50});

// args: n, distinct values (0: continuous).
void first_places(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int levels = static_cast<int>(state.range(1));
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> value(0.0f, 10.0f);
  std::vector<float> d(static_cast<std::size_t>(n));
  for (float& x : d) x = levels == 0 ? value(rng) : static_cast<float>(rng() % levels);
  looeval::NearestPlaces nearest;
  const int k = looeval::neighbour_count(n);
  for (auto _ : state) benchmark::DoNotOptimize(nearest.first_places(d, k).data());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(first_places)->Args({1796, 0})->Args({1796, 20})->Args({9999, 0})->Args({9999, 1});

}  // namespace

BENCHMARK_MAIN();
