// One candidate's trial (both trial means and their degrees) on noise: the engine's kernel,
// from the undivided sums, against the plain form that divides every mean and builds its EPM.
// Labels alternate (every lane holds both classes) or come in two blocks (runs of one class).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "geneclust/trial.hpp"
#include "tests/geneclust/plain_walk.hpp"

namespace {

struct Case {
  std::vector<int> labels;
  std::vector<double> sum, candidate;
};

Case make_case(int samples, bool grouped) {
  std::mt19937_64 rng(42);
  std::normal_distribution<double> noise(0.0, 1.0);
  Case c;
  for (int k = 0; k < samples; ++k) {
    c.labels.push_back(grouped ? 1 + (2 * k >= samples) : 1 + k % 2);
    c.sum.push_back(3.0 * noise(rng));  // a cluster of a few members
    c.candidate.push_back(noise(rng));
  }
  return c;
}

void trial_engine(benchmark::State& state) {
  const Case c = make_case(static_cast<int>(state.range(0)), state.range(1) != 0);
  const auto classes = geneclust::find_class_symbols(c.labels, 2);
  geneclust::TrialScratch scratch(classes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.sum.data());
    benchmark::DoNotOptimize(
        geneclust::best_trial(c.sum.data(), c.candidate.data(), 10, classes, scratch));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void trial_plain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Case c = make_case(n, state.range(1) != 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.sum.data());
    benchmark::DoNotOptimize(
        plain::best_trial(c.sum.data(), c.candidate.data(), 10, c.labels, 2, n));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(trial_engine)->ArgNames({"N", "grouped"})->ArgsProduct({{1000, 2000, 20000}, {0, 1}});
BENCHMARK(trial_plain)->ArgNames({"N", "grouped"})->ArgsProduct({{1000, 2000, 20000}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
