// Stage 1 on a wide table: every gene's EPM and relevance, and the ranking. The table is
// $BENCH_DATA/all_wide.txt (made by make_tables.py); the EPM bytes are reported as a counter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/base/failure.hpp"
#include "common/table/sample_table.hpp"
#include "geneclust/normalize.hpp"
#include "geneclust/ranking.hpp"
#include "geneclust/rough_set.hpp"

namespace {

std::string table_path() {
  const char* dir = std::getenv("BENCH_DATA");
  return std::string(dir ? dir : "build/bench-data") + "/all_wide.txt";
}

void stage_one_all_wide(benchmark::State& state) {
  common::SampleTable<double> table;
  try {
    table = common::read_sample_table<double>(table_path(), true);
  } catch (const common::Failure& failure) {
    state.SkipWithError(("cannot read " + table_path() + ": " + failure.detail()).c_str());
    return;
  }
  geneclust::make_normalize(table.by_gene, table.samples, table.genes);
  const auto classes = geneclust::find_class_symbols(table.labels, table.classes);
  const geneclust::GeneColumns columns(table.by_gene, table.samples);
  for (auto _ : state) {
    geneclust::GeneRanking ranking = geneclust::rank_genes(columns, classes);
    benchmark::DoNotOptimize(ranking.records.data());
  }
  state.counters["genes"] = table.genes;
  state.counters["epm_bytes"] = static_cast<double>(classes.epm_words() * 8) * table.genes;
}

BENCHMARK(stage_one_all_wide)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
