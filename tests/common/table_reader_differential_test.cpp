// The table reader against a plain sequential reader (tests/common/plain_table_reader.hpp) on
// random valid and malformed tables: the same values bit for bit, the same labels, or the same
// refusal naming the same sample and field, at 1, 2, 4 and 8 threads and with windows, pieces
// and blocks of every size, from memory, from a file and from compressed input. Every thread
// count also gives byte for byte what one thread gives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/byte_source.hpp"
#include "common/failure.hpp"
#include "common/table_reading.hpp"
#include "common/thread_pool.hpp"
#include "tests/common/gzip_text.hpp"
#include "tests/common/plain_table_reader.hpp"
#include "tests/common/table_text_maker.hpp"
#include "tests/support/process.hpp"

namespace {

template <class T>
using Outcome = test_support::PlainTable<T>;

template <class T>
Outcome<T> outcome_of(common::ByteSource& source, bool refuse_empty,
                      const common::TableReading& how) {
  Outcome<T> outcome;
  try {
    const auto table = common::read_sample_table<T>(source, refuse_empty, how);
    outcome.read = true;
    outcome.samples = table.samples;
    outcome.genes = table.genes;
    outcome.classes = table.classes;
    for (int i = 0; i < table.samples; ++i) {
      outcome.rows.emplace_back();
      for (int j = 0; j < table.genes; ++j) outcome.rows.back().push_back(table.by_gene[j][i]);
    }
    outcome.labels = table.labels;
  } catch (const common::Failure& failure) {
    outcome.fault = failure.fault();
    // Allocation diagnostics are the row matrices' own, tested with them.
    if (failure.fault() != common::Fault::allocation) outcome.detail = failure.detail();
  }
  return outcome;
}

template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class T>
void expect_same(const Outcome<T>& expected, const Outcome<T>& actual, const std::string& where) {
  ASSERT_EQ(actual.read, expected.read) << where << "\n" << actual.detail << expected.detail;
  if (!expected.read) {
    EXPECT_EQ(actual.fault, expected.fault) << where;
    EXPECT_EQ(actual.detail, expected.detail) << where;
    return;
  }
  EXPECT_EQ(actual.samples, expected.samples) << where;
  EXPECT_EQ(actual.genes, expected.genes) << where;
  EXPECT_EQ(actual.classes, expected.classes) << where;
  EXPECT_EQ(actual.labels, expected.labels) << where;
  ASSERT_EQ(actual.rows.size(), expected.rows.size()) << where;
  for (std::size_t i = 0; i < expected.rows.size(); ++i)
    ASSERT_TRUE(same_bits(actual.rows[i], expected.rows[i])) << where << " sample " << i + 1;
}

// Pools of each thread count, shared by all cases.
common::ThreadPool* pool_of(int threads) {
  static std::unique_ptr<common::ThreadPool> pools[9];
  if (threads <= 1) return nullptr;
  if (!pools[threads]) pools[threads] = std::make_unique<common::ThreadPool>(threads);
  return pools[threads].get();
}

// Settings of every size, down to a byte, so that small tables cross every boundary: windows,
// pieces, parts read at once and blocks moved into gene order.
common::TableReading random_settings(std::mt19937& rng, int threads) {
  auto pick = [&](std::initializer_list<std::size_t> sizes) {
    return *(sizes.begin() + std::uniform_int_distribution<std::size_t>(0, sizes.size() - 1)(rng));
  };
  common::TableReading how;
  how.threads = threads;
  // Now and then the reader starts a pool of its own.
  how.pool = rng() % 16 == 0 ? nullptr : pool_of(threads);
  how.parallel_from_bytes = 0;
  how.piece_bytes = pick({3, 13, 64, 1000});
  how.pieces_per_thread = static_cast<int>(pick({1, 2, 3}));
  how.window_bytes = pick({1, 7, 64, 1 << 20});
  how.read_part_bytes = pick({1, 3, 256 << 10});
  how.block_values = pick({1, 3, 50, 1 << 21});
  return how;
}

std::string describe(const common::TableReading& how) {
  return "threads " + std::to_string(how.threads) + ", piece " + std::to_string(how.piece_bytes) +
         " x" + std::to_string(how.pieces_per_thread) + ", window " +
         std::to_string(how.window_bytes) + ", part " + std::to_string(how.read_part_bytes) +
         ", block " + std::to_string(how.block_values);
}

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

// Compressed input is a stream of unknown size: read in turn, with no check of the header
// against the size.
TEST(TableReader, MatchesAPlainReaderOnCompressedRandomTables) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    test_support::TableTextMaker maker(seed);
    std::mt19937 rng(seed);
    const std::string text = maker.make();
    const std::string packed = test_support::gzip_text(text);
    const auto expected = test_support::plain_read_table<double>(text, "packed", false, false);
    for (int threads : {1, 4}) {
      const common::TableReading how = random_settings(rng, threads);
      common::ByteSource source("packed", packed);
      expect_same(expected, outcome_of<double>(source, false, how),
                  "seed " + std::to_string(seed) + ", " + describe(how));
      if (HasFatalFailure()) return;
    }
  }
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
