// The similarity of two genes from their EPMs: bit-packed against the plain integer form.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "geneclust/rough_set.hpp"
#include "tests/geneclust/plain_rough_set.hpp"

namespace {

// Entry k of all three vectors belongs to sample k; labels count from 1.
struct Pair {
  std::vector<int> labels;
  std::vector<double> a, b;
};

// Two genes whose class intervals overlap in part, over `samples` samples of `classes` classes.
Pair make_pair(int samples, int classes) {
  // The fixed seed gives both benchmarks the same genes for the same N and C, so their times can
  // be compared.
  std::mt19937_64 rng(42);
  Pair pair;
  std::normal_distribution<double> noise(0.0, 1.0);
  for (int k = 0; k < samples; ++k) {
    // The first samples take one class each, so no class stays empty while samples >= classes:
    // with 5 classes, samples 0 to 4 get labels 1 to 5. The rest are drawn at random.
    const int c = k < classes ? k : static_cast<int>(rng() % static_cast<unsigned>(classes));
    pair.labels.push_back(c + 1);
    // Neighbouring class centres lie 1 apart while the noise has deviation 2, which is what makes
    // the intervals overlap.
    pair.a.push_back(c + 2.0 * noise(rng));
    pair.b.push_back(c + 2.0 * noise(rng));
  }
  return pair;
}

void similarity_bit_packed(benchmark::State& state) {
  const Pair pair = make_pair(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto classes = geneclust::find_class_symbols(pair.labels, static_cast<int>(state.range(1)));
  std::vector<geneclust::ClassInterval> scratch(static_cast<std::size_t>(classes.class_count));
  std::vector<std::uint64_t> epm_a(classes.epm_words()), epm_b(classes.epm_words());
  geneclust::generate_equivalence_partition(pair.a.data(), classes, scratch, epm_a.data());
  geneclust::generate_equivalence_partition(pair.b.data(), classes, scratch, epm_b.data());
  // The partitions and both degrees are computed ahead of the loop, so that only the similarity
  // itself is timed.
  const double ra = geneclust::dependency_degree(epm_a.data(), classes);
  const double rb = geneclust::dependency_degree(epm_b.data(), classes);
  for (auto _ : state) {
    // Makes the compiler assume that the EPM may have changed, so the similarity is worked out
    // again in each round and not once for all of them.
    benchmark::DoNotOptimize(epm_a.data());
    benchmark::DoNotOptimize(
        geneclust::calculate_similarity(epm_a.data(), epm_b.data(), classes, ra, rb));
  }
}

// The counterpart on EPMs of c by n integers, with the same setup kept outside the timed loop.
void similarity_plain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int c = static_cast<int>(state.range(1));
  const Pair pair = make_pair(n, c);
  auto epm_a = common::intarray_allocation(c, n);
  auto epm_b = common::intarray_allocation(c, n);
  plain::generate_equivalence_partition(pair.a.data(), epm_a, c, n, pair.labels);
  plain::generate_equivalence_partition(pair.b.data(), epm_b, c, n, pair.labels);
  const double ra = plain::dependency_degree(epm_a, c, n);
  const double rb = plain::dependency_degree(epm_b, c, n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(epm_a.data());
    benchmark::DoNotOptimize(plain::calculate_similarity(epm_a, epm_b, c, n, ra, rb));
  }
}

// Both forms are registered with the same sizes, so that each result has its partner.
BENCHMARK(similarity_bit_packed)->ArgNames({"N", "C"})->Args({128, 2})->Args({1000, 5});
BENCHMARK(similarity_plain)->ArgNames({"N", "C"})->Args({128, 2})->Args({1000, 5});

}  // namespace

BENCHMARK_MAIN();
