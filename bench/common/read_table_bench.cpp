// Reading the real table all_bt (128 samples x 12,625 genes) with the project's reader and
// with a plain fscanf("%lf") loop over the same file, side by side in one process.
// The table is $BENCH_DATA/all_bt.txt (bench/common/run.sh makes it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/table/sample_table.hpp"

namespace {

std::string table_path() {
  const char* dir = std::getenv("BENCH_DATA");
  return std::string(dir && *dir ? dir : "build/bench-data") + "/all_bt.txt";
}

long long file_bytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// The plain way: fscanf every number, into the same shape of storage.
template <class T>
double fscanf_table(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  int n = 0, m = 0, c = 0;
  if (!f || std::fscanf(f, "%d %d %d", &n, &m, &c) != 3) std::abort();
  std::vector<T> values(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
  std::vector<int> labels(static_cast<std::size_t>(n));
  const char* format = sizeof(T) == sizeof(float) ? "%f" : "%lf";
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j)
      if (std::fscanf(f, format, &values[static_cast<std::size_t>(j) * n + i]) != 1) std::abort();
    if (std::fscanf(f, "%d", &labels[static_cast<std::size_t>(i)]) != 1) std::abort();
  }
  std::fclose(f);
  return static_cast<double>(values.back()) + labels.back();
}

template <class T>
double project_reader(const std::string& path) {
  const auto table = common::read_sample_table<T>(path, true);
  return static_cast<double>(table.by_gene[table.genes - 1][table.samples - 1]) +
         table.labels.back();
}

template <class T>
void run(benchmark::State& state, double (*read)(const std::string&)) {
  const std::string path = table_path();
  const long long bytes = file_bytes(path);
  if (bytes < 0) {
    state.SkipWithError(("no table at " + path + " (run bench/common/run.sh)").c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(read(path));
  state.SetBytesProcessed(state.iterations() * bytes);
}

void project_reader_double(benchmark::State& state) {
  run<double>(state, project_reader<double>);
}
void fscanf_double(benchmark::State& state) {
  run<double>(state, fscanf_table<double>);
}
void project_reader_float(benchmark::State& state) {
  run<float>(state, project_reader<float>);
}
void fscanf_float(benchmark::State& state) {
  run<float>(state, fscanf_table<float>);
}

// The fastest repetition is the one least disturbed by other work on a shared machine.
double fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

}  // namespace

BENCHMARK(project_reader_double)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(fscanf_double)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(project_reader_float)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(fscanf_float)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

BENCHMARK_MAIN();
