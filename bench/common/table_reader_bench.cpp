// The table reader on large generated tables, side by side with a minimal reader that stores
// row-major (the whole file read at once, std::from_chars for every number, no checks beyond
// from_chars's own), and against the time zlib alone takes to inflate the compressed copy.
// Tables in $READER_BENCH_DATA (bench/common/run_reader.sh makes them): wide.txt (2,000
// samples x 20,000 genes), tall.txt (20,000 x 2,000), wide.txt.gz.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/table/sample_table.hpp"

namespace {

const char* const shapes[] = {"wide", "tall"};

std::string table_path(int shape, const char* suffix = "") {
  const char* dir = std::getenv("READER_BENCH_DATA");
  return std::string(dir && *dir ? dir : "build/reader-bench-data") + "/" + shapes[shape] + ".txt" +
         suffix;
}

// The file's size, or -1 when it cannot be had.
long long file_bytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<long long>(size);
}

bool skip_without(benchmark::State& state, const std::string& path, long long& bytes) {
  bytes = file_bytes(path);
  if (bytes >= 0) return false;
  state.SkipWithError(("no table at " + path + " (run bench/common/run_reader.sh)").c_str());
  return true;
}

const char* skip_space(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) ++p;
  return p;
}

// The minimal reader: row-major values and the labels.
template <class T>
double minimal_row_major(const std::string& path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.resize(static_cast<std::size_t>(file_bytes(path)));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const char* p = text.data();
  const char* const end = p + text.size();
  int n = 0, m = 0, c = 0;
  for (int* count : {&n, &m, &c}) p = std::from_chars(skip_space(p, end), end, *count).ptr;
  std::vector<T> values(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
  std::vector<int> labels(static_cast<std::size_t>(n));
  T* out = values.data();
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) p = std::from_chars(skip_space(p, end), end, *out++).ptr;
    p = std::from_chars(skip_space(p, end), end, labels[static_cast<std::size_t>(i)]).ptr;
  }
  return static_cast<double>(values.back()) + labels.back();
}

template <class T>
void minimal(benchmark::State& state) {
  const std::string path = table_path(static_cast<int>(state.range(0)));
  long long bytes;
  if (skip_without(state, path, bytes)) return;
  for (auto _ : state) benchmark::DoNotOptimize(minimal_row_major<T>(path));
  state.SetBytesProcessed(state.iterations() * bytes);
}

template <class T>
void reader(benchmark::State& state, const char* suffix) {
  const std::string path = table_path(static_cast<int>(state.range(0)), suffix);
  const int threads = static_cast<int>(state.range(1));
  long long bytes;
  if (skip_without(state, path, bytes)) return;
  for (auto _ : state) {
    const auto table = common::read_sample_table<T>(path, true, threads);
    benchmark::DoNotOptimize(table.by_gene.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

template <class T>
void reader_text(benchmark::State& state) {
  reader<T>(state, "");
}

template <class T>
void reader_gz(benchmark::State& state) {
  reader<T>(state, ".gz");
}

// zlib alone: what zcat spends on the compressed table, without writing it anywhere.
void inflate_only(benchmark::State& state) {
  const std::string path = table_path(static_cast<int>(state.range(0)), ".gz");
  long long bytes;
  if (skip_without(state, path, bytes)) return;
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    gzFile file = gzopen(path.c_str(), "rb");
    gzbuffer(file, 1 << 18);
    long long total = 0;
    for (int got; (got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;)
      total += got;
    gzclose(file);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

// The fastest repetition is the one least disturbed by other work on a shared machine.
double fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

void shapes_only(benchmark::internal::Benchmark* b) {
  b->ArgNames({"table"})->Arg(0)->Arg(1);
}

void shapes_and_threads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"table", "threads"});
  for (int shape : {0, 1})
    for (int threads : {1, 2, 4, 8}) b->Args({shape, threads});
}

}  // namespace

#define READER_BENCHMARK(name, args)  \
  BENCHMARK(name)                     \
      ->Apply(args)                   \
      ->Unit(benchmark::kMillisecond) \
      ->UseRealTime()                 \
      ->ComputeStatistics("min", fastest)

READER_BENCHMARK(minimal<double>, shapes_only);
READER_BENCHMARK(minimal<float>, shapes_only);
READER_BENCHMARK(reader_text<double>, shapes_and_threads);
READER_BENCHMARK(reader_text<float>, shapes_and_threads);
READER_BENCHMARK(reader_gz<double>, [](benchmark::internal::Benchmark* b) {
  b->ArgNames({"table", "threads"})->Args({0, 1})->Args({0, 8});
});
READER_BENCHMARK(inflate_only,
                 [](benchmark::internal::Benchmark* b) { b->ArgNames({"table"})->Arg(0); });

BENCHMARK_MAIN();
