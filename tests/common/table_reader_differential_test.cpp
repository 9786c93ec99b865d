// The table reader against a plain sequential reader (tests/common/plain_table_reader.hpp) on
// random valid and malformed tables: the same values bit for bit, the same labels, or the same
// refusal naming the same sample and field, at 1, 2, 4 and 8 threads and with windows, pieces
// and blocks of every size, from memory and from a file (compressed input:
// compressed_input_test.cpp). Every thread count also gives byte for byte what one thread gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/table/byte_source.hpp"
#include "common/table/table_reading.hpp"
#include "tests/common/plain_table_reader.hpp"
#include "tests/common/reader_outcome.hpp"
#include "tests/common/table_text_maker.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::describe;
using test_support::expect_same;
using test_support::Outcome;
using test_support::outcome_of;
using test_support::random_settings;

template <class T>
void expect_plain_reading_on_random_tables(unsigned first_seed, unsigned seeds) {
  for (unsigned seed = first_seed; seed < first_seed + seeds; ++seed) {
    test_support::TableTextMaker maker(seed);
    std::mt19937 rng(seed);
    const std::string text = maker.make();
    const bool refuse_empty = rng() % 2 == 0;
    const Outcome<T> expected = test_support::plain_read_table<T>(text, "table", refuse_empty);
    Outcome<T> one_thread;
    for (int threads : {1, 2, 4, 8}) {
      const common::TableReading how = random_settings(rng, threads);
      const std::string where = "seed " + std::to_string(seed) + ", " + describe(how);
      common::ByteSource source("table", text);
      const Outcome<T> actual = outcome_of<T>(source, refuse_empty, how);
      expect_same(expected, actual, where);
      if (threads == 1) one_thread = actual;
      expect_same(one_thread, actual, where + ", against one thread");
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(TableReader, MatchesAPlainReaderOnRandomTablesAtEveryThreadCount) {
  expect_plain_reading_on_random_tables<double>(1, 1000);
  expect_plain_reading_on_random_tables<float>(5001, 1000);
}

// A table of several megabytes read from a file with the settings the programs use, so that
// windows of full size are read in parts and parsed in pieces at once.
TEST(TableReader, ReadsALargeFileAlikeAtEveryThreadCount) {
  std::mt19937 rng(7);
  std::normal_distribution<double> normal(6.0, 3.0);
  const int n = 500, m = 1200;
  std::string text = std::to_string(n) + " " + std::to_string(m) + " 3\n";
  char number[32];
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) {
      std::snprintf(number, sizeof number, j % 97 == 0 ? "%.17g " : "%.6g ", normal(rng));
      text += number;
    }
    text += std::to_string(i % 3 + 1) + (i % 2 ? "\r\n" : "\n");
  }
  ASSERT_GT(text.size(), std::size_t{4} << 20);
  test_support::ScratchDir dir;
  const std::string path = dir.file("large.txt");
  test_support::write_file(path, text);
  for (bool truncated : {false, true}) {
    const std::string content = truncated ? text.substr(0, text.size() * 2 / 3) : text;
    if (truncated) test_support::write_file(path, content);
    const auto expected = test_support::plain_read_table<double>(content, path, true);
    Outcome<double> one_thread;
    for (int threads : {1, 2, 4, 8}) {
      common::ByteSource source(path);
      common::TableReading how;
      how.threads = threads;
      const auto actual = outcome_of<double>(source, true, how);
      expect_same(expected, actual, std::to_string(threads) + " threads");
      if (threads == 1) one_thread = actual;
      expect_same(one_thread, actual, std::to_string(threads) + " threads against one");
    }
  }
}

}  // namespace
