// geneclust gives the same bytes for every thread count: standard output (the elapsed time
// masked), standard error, the status and every result file, at OMP_NUM_THREADS 1, 2, 4 and
// one per processor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.hpp"

namespace {

using test_support::RunResult;
using test_support::ScratchDir;

// A table in its text form: `genes` columns over the samples of `labels`, `decimals` digits.
std::string table_text(const std::vector<std::vector<double>>& genes,
                       const std::vector<int>& labels, int classes, int decimals) {
  std::string text = std::to_string(labels.size()) + " " + std::to_string(genes.size()) + " " +
                     std::to_string(classes) + "\n";
  char value[64];
  for (std::size_t s = 0; s < labels.size(); ++s) {
    for (const auto& gene : genes) {
      std::snprintf(value, sizeof value, "%.*f ", decimals, gene[s]);
      text += value;
    }
    text += std::to_string(labels[s]) + "\n";
  }
  return text;
}

struct Run {
  RunResult result;
  std::map<std::string, std::string> files;
};

Run run_with_threads(const std::string& table, const std::vector<std::string>& options,
                     const std::string& threads) {
  ScratchDir dir;
  test_support::write_file(dir.file("t.txt"), table);
  std::vector<std::string> argv{GENECLUST_PATH, "-f", "t.txt"};
  argv.insert(argv.end(), options.begin(), options.end());
  test_support::RunOptions run_options = test_support::in_dir(dir.path());
  run_options.env["OMP_NUM_THREADS"] = threads;
  run_options.env["OMP_DYNAMIC"] = "false";  // a small table too on every thread
  Run run;
  run.result = test_support::run_program(argv, run_options);
  run.result.out = test_support::mask_elapsed_time(run.result.out);
  run.files = test_support::read_files(dir.path());
  return run;
}

// Runs the table at one thread, then at two, four and one per processor, and expects the same
// bytes each time; returns the output.
std::string expect_same_for_every_thread_count(const std::string& table,
                                               const std::vector<std::string>& options = {}) {
  const Run one = run_with_threads(table, options, "1");
  EXPECT_EQ(one.result.status, 0) << one.result.err;
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const std::vector<std::string> others = {"2", "4", std::to_string(processors)};
  for (const std::string& threads : others) {
    const Run other = run_with_threads(table, options, threads);
    EXPECT_EQ(other.result.status, one.result.status) << threads << " threads";
    EXPECT_EQ(other.result.out, one.result.out) << threads << " threads";
    EXPECT_EQ(other.result.err, one.result.err) << threads << " threads";
    EXPECT_EQ(other.files, one.files) << threads << " threads";  // names and contents
  }
  return one.result.out;
}

int lines_starting_with(const std::string& text, const std::string& start) {
  int count = 0;
  for (std::size_t at = text.find("\n" + start); at != std::string::npos;
       at = text.find("\n" + start, at + 1))
    ++count;
  return count;
}

TEST(ThreadCount, SmallHandMadeTable) {
  // Class A is samples 1-4; gene 1 separates the classes, gene 2 follows it, gene 3 mirrors
  // it, gene 4 is noise and gene 5 constant.
  const std::vector<int> labels{1, 1, 1, 1, 2, 2, 2, 2};
  const std::vector<std::vector<double>> genes{{-2, -1, -1, 0, 1, 1, 0, 2},
                                               {-1, -2, 0, -1, 2, 0, 1, 1},
                                               {2, 1, 1, 0, -1, -1, 0, -2},
                                               {1, -1, 2, -2, 1, -1, 0, 0},
                                               {3, 3, 3, 3, 3, 3, 3, 3}};
  const std::string out = expect_same_for_every_thread_count(table_text(genes, labels, 2, 1));
  EXPECT_NE(out.find("Rank::1"), std::string::npos);
}

TEST(ThreadCount, RandomTableWithTies) {
  std::mt19937_64 rng(11);
  std::vector<int> labels;
  for (int s = 0; s < 45; ++s) labels.push_back(1 + s % 3);
  std::shuffle(labels.begin(), labels.end(), rng);
  std::vector<std::vector<double>> genes(400, std::vector<double>(labels.size()));
  for (auto& gene : genes)
    for (std::size_t s = 0; s < labels.size(); ++s)
      gene[s] = static_cast<double>(rng() % 5) + (rng() % 4 == 0 ? labels[s] : 0);
  for (const char* threshold : {"0.9", "0.75"})
    expect_same_for_every_thread_count(table_text(genes, labels, 3, 0), {"-t", threshold});
}

TEST(ThreadCount, MoreLeadersThanFiftyClusters) {
  // Nothing is more similar than 1.0, so every gene of non-zero relevance leads a cluster of
  // its own until the fiftieth.
  std::mt19937_64 rng(12);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<int> labels;
  for (int s = 0; s < 16; ++s) labels.push_back(1 + s / 8);
  std::vector<std::vector<double>> genes(90, std::vector<double>(labels.size()));
  for (auto& gene : genes)
    for (std::size_t s = 0; s < labels.size(); ++s) gene[s] = gauss(rng) + 2.0 * labels[s];
  const std::string out =
      expect_same_for_every_thread_count(table_text(genes, labels, 2, 4), {"-t", "1.0"});
  EXPECT_EQ(lines_starting_with(out, "Rank::"), 50);
}

TEST(ThreadCount, WeakSignalWithManyCandidates) {
  // Noise in two balanced classes: nearly every gene is a candidate of every cluster and few
  // join, so batches of trials run long and the acceptances fall anywhere in them.
  std::mt19937_64 rng(13);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<int> labels;
  for (int s = 0; s < 300; ++s) labels.push_back(1 + s % 2);
  std::shuffle(labels.begin(), labels.end(), rng);
  std::vector<std::vector<double>> genes(1500, std::vector<double>(labels.size()));
  for (auto& gene : genes)
    for (double& v : gene) v = gauss(rng);
  const std::string out = expect_same_for_every_thread_count(table_text(genes, labels, 2, 5));
  EXPECT_EQ(lines_starting_with(out, "Rank::"), 50);
  EXPECT_GT(lines_starting_with(out, "0."), 100);  // acceptances
}

}  // namespace
