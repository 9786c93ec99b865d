// What a table reading gave, compared with what it should have given: the shared part of the
// reader's differential tests, and settings of every size for it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/thread_pool.hpp"
#include "common/table/byte_source.hpp"
#include "common/table/table_reading.hpp"
#include "tests/common/plain_table_reader.hpp"

namespace test_support {

template <class T>
using Outcome = PlainTable<T>;

template <class T>
inline Outcome<T> outcome_of(common::ByteSource& source, bool refuse_empty,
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
inline bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class T>
inline void expect_same(const Outcome<T>& expected, const Outcome<T>& actual,
                        const std::string& where) {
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
inline common::ThreadPool* pool_of(int threads) {
  static std::unique_ptr<common::ThreadPool> pools[9];
  if (threads <= 1) return nullptr;
  if (!pools[threads]) pools[threads] = std::make_unique<common::ThreadPool>(threads);
  return pools[threads].get();
}

// Settings of every size, down to a byte, so that small tables cross every boundary: windows,
// pieces, parts read at once and blocks moved into gene order.
inline common::TableReading random_settings(std::mt19937& rng, int threads) {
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

inline std::string describe(const common::TableReading& how) {
  return "threads " + std::to_string(how.threads) + ", piece " + std::to_string(how.piece_bytes) +
         " x" + std::to_string(how.pieces_per_thread) + ", window " +
         std::to_string(how.window_bytes) + ", part " + std::to_string(how.read_part_bytes) +
         ", block " + std::to_string(how.block_values);
}

}  // namespace test_support
