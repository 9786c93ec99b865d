// looeval's compute without the reading: the distance tile, the first places of one distance
// list, and the whole leave-one-out loop on in-memory tables like the synthetic benchmark
// tables (four Gaussian classes), on one thread and on all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/sample_table.hpp"
#include "looeval/class_symbols.hpp"
#include "looeval/distance_tile.hpp"
#include "looeval/leave_one_out.hpp"
#include "looeval/nearest_places.hpp"

namespace {

// n samples of m features around four class centres.
common::SampleTable<float> synthetic_table(int n, int m) {
  std::mt19937 rng(static_cast<unsigned>(n) * 1000003u + static_cast<unsigned>(m));
  std::normal_distribution<float> unit(0.0f, 1.0f);
  std::vector<std::vector<float>> centres(4, std::vector<float>(static_cast<std::size_t>(m)));
  for (auto& centre : centres)
    for (float& x : centre) x = unit(rng);
  common::SampleTable<float> table;
  table.samples = n;
  table.genes = m;
  table.classes = 4;
  table.by_gene = common::RowMatrix<float>("floatdataallocation", m, n);
  for (int i = 0; i < n; ++i) {
    const int c = static_cast<int>(rng() % 4);
    table.labels.push_back(c + 1);
    for (int j = 0; j < m; ++j)
      table.by_gene.data()[static_cast<std::size_t>(j) * n + i] =
          centres[static_cast<std::size_t>(c)][static_cast<std::size_t>(j)] + 2.0f * unit(rng);
  }
  return table;
}

// Takes nothing: every bound is below every sum, so this is the arithmetic alone.
class NoSink final : public looeval::PairSink {
 public:
  explicit NoSink(int n) : bounds_(static_cast<std::size_t>(n + 16), -1.0f) {}
  const float* sum_bounds() const override { return bounds_.data(); }
  void take(int, int, unsigned, unsigned, const float*) override {}

 private:
  std::vector<float> bounds_;
};

using Kernel = looeval::DistanceTile::Kernel;

// args: block, features, kernel (0 AVX-512, 1 AVX2, 2 generic); one pair of distinct blocks.
// Items are pair-feature updates (a difference squared and added), as in the limit below.
void distance_tile(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  const int m = static_cast<int>(state.range(1));
  const Kernel kernels[] = {Kernel::avx512, Kernel::avx2, Kernel::generic};
  const Kernel kernel = kernels[state.range(2)];
  if (!looeval::DistanceTile::supported(kernel)) {
    state.SkipWithError("the processor lacks this kernel's instructions");
    return;
  }
  const common::SampleTable<float> table = synthetic_table(2 * block, m);
  const looeval::TileTable in_place(table.by_gene.data(), 2 * block, m, false);
  looeval::DistanceTile tile(kernel);
  NoSink sink(2 * block);
  for (auto _ : state) tile.compute(in_place, 0, block, block, block, sink);
  state.SetItemsProcessed(state.iterations() * block * block * static_cast<int64_t>(m));
}
BENCHMARK(distance_tile)
    ->Args({256, 50, 0})
    ->Args({256, 50, 1})
    ->Args({128, 5000, 0})
    ->Args({128, 5000, 1})
    ->Args({32, 5000, 0})
    ->Args({32, 5000, 1});

// The processor's limit for the kernel's arithmetic: subtract, multiply and add (no FMA), on
// vectors held in registers, eight independent sums; each round reads its eight subtrahends
// from memory, as the kernel does its rows' values (and so that no difference can be computed
// once for all rounds). Items are lane updates per second.
typedef float lane8 __attribute__((vector_size(32)));
typedef float lane16 __attribute__((vector_size(64)));

volatile float subtrahends[8] = {0.5f, 0.25f, 0.125f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};

template <class Vector>
[[gnu::always_inline]] inline float subtract_multiply_add(std::int64_t rounds) {
  Vector sums[8] = {};
  Vector x[8];
  for (int a = 0; a < 8; ++a) x[a] = Vector{} + static_cast<float>(a) * 1e-3f;
  for (std::int64_t i = 0; i < rounds; ++i) {
    for (int a = 0; a < 8; ++a) {
      const Vector d = x[a] - subtrahends[a];
      const Vector square = d * d;
      sums[a] = sums[a] + square;
    }
  }
  float total = 0.0f;
  for (int a = 0; a < 8; ++a) total += sums[a][0];
  return total;
}

__attribute__((target("avx512f"))) float limit_512(std::int64_t rounds) {
  return subtract_multiply_add<lane16>(rounds);
}
__attribute__((target("avx2"))) float limit_256(std::int64_t rounds) {
  return subtract_multiply_add<lane8>(rounds);
}

// args: vector bits (512 or 256).
void subtract_multiply_add_limit(benchmark::State& state) {
  const bool wide = state.range(0) == 512;
  if (!looeval::DistanceTile::supported(wide ? Kernel::avx512 : Kernel::avx2)) {
    state.SkipWithError("the processor lacks these vectors");
    return;
  }
  constexpr std::int64_t rounds = 1 << 16;
  for (auto _ : state) benchmark::DoNotOptimize(wide ? limit_512(rounds) : limit_256(rounds));
  state.SetItemsProcessed(state.iterations() * rounds * 8 * (wide ? 16 : 8));
}
BENCHMARK(subtract_multiply_add_limit)->Arg(512)->Arg(256);
// The same on 8 threads at once: how far the processor's own rate scales (a shared clock and
// power budget), the ceiling of any kernel's scaling.
BENCHMARK(subtract_multiply_add_limit)->Arg(512)->Threads(8)->UseRealTime();

// args: n, distinct values (0: continuous). The vote's selection for one query.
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

// args: samples, features, threads (0: the run's default count).
void leave_one_out(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int m = static_cast<int>(state.range(1));
  const int threads =
      state.range(2) == 0 ? common::default_thread_count() : static_cast<int>(state.range(2));
  const common::SampleTable<float> table = synthetic_table(n, m);
  const looeval::ClassSymbols classes = looeval::findclasssymbol(table.labels, table.classes);
  const looeval::DistanceScheme scheme = looeval::choose_scheme(n, m, threads);
  common::ThreadPool pool(scheme.threads);
  for (auto _ : state)
    benchmark::DoNotOptimize(looeval::leave_one_out_correct(table, classes, scheme, pool));
  state.counters["threads"] = scheme.threads;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n) * (n - 1) / 2 * m);
}
BENCHMARK(leave_one_out)
    ->Args({20000, 50, 1})
    ->Args({20000, 50, 0})
    ->Args({10000, 50, 1})
    ->Args({10000, 50, 0})
    ->Args({2000, 5000, 1})
    ->Args({2000, 5000, 0})
    ->Args({2000, 20000, 1})
    ->Args({2000, 20000, 8})
    ->Args({50000, 50, 1})
    ->Args({50000, 50, 8})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
