// The reader's word-at-a-time and tiled kernels against plain loops kept here: finding token
// ends, counting token starts, and moving a block of values from text order into gene order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/table/gene_major_copy.hpp"
#include "common/table/table_shape.hpp"
#include "common/table/text_scan.hpp"

namespace {

bool plain_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Text of bytes near the separators: every byte below 0x22 (separators, other control
// characters, '!', which the word-at-a-time scan flags by a borrow), digits and high bytes.
std::string random_text(std::mt19937& rng, std::size_t size) {
  std::string text(size, '\0');
  for (char& c : text) {
    const unsigned kind = rng() % 4;
    c = static_cast<char>(kind == 0 ? rng() % 0x22 : kind == 1 ? '0' + rng() % 10 : rng() % 256);
    if (kind == 3 && rng() % 2) c = ' ';
  }
  return text;
}

TEST(ReaderKernels, TokenEndAndTokenStartsMatchPlainLoops) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    const std::string text = random_text(rng, rng() % 200);
    for (int trial = 0; trial < 20; ++trial) {
      const std::size_t from = text.empty() ? 0 : rng() % (text.size() + 1);
      const std::size_t to = from + (text.size() == from ? 0 : rng() % (text.size() - from + 1));
      const char* begin = text.data() + from;
      const char* end = text.data() + to;
      const char* plain_end = begin;
      while (plain_end < end && !plain_separator(*plain_end)) ++plain_end;
      ASSERT_EQ(common::token_end(begin, end), plain_end) << "seed " << seed;
      const bool after_separator = rng() % 2;
      std::size_t starts = 0;
      for (const char* p = begin; p < end; ++p)
        if (!plain_separator(*p) && (p == begin ? after_separator : plain_separator(p[-1])))
          ++starts;
      ASSERT_EQ(common::count_token_starts(begin, end, after_separator), starts) << "seed " << seed;
      ASSERT_EQ(common::count_token_starts_portably(begin, end, after_separator), starts)
          << "seed " << seed;
    }
  }
}

// Long texts, so that the block-wise count meets runs across its blocks.
TEST(ReaderKernels, TokenStartsOfLongTextsMatchAPlainLoop) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    std::string text = random_text(rng, 3000 + rng() % 3000);
    if (seed % 2) text.replace(100, 1000, std::string(1000, 'x'));  // one long token
    std::size_t starts = 0;
    for (std::size_t k = 0; k < text.size(); ++k)
      if (!plain_separator(text[k]) && (k == 0 || plain_separator(text[k - 1]))) ++starts;
    EXPECT_EQ(common::count_token_starts(text.data(), text.data() + text.size(), true), starts);
    EXPECT_EQ(common::count_token_starts_portably(text.data(), text.data() + text.size(), true),
              starts);
  }
}

// The plain form: every value of the block to its place, one by one.
template <class T>
void plain_gene_major_copy(const T* values, std::uint64_t first, std::uint64_t count,
                           const common::TableShape& shape, std::uint64_t gene_begin,
                           std::uint64_t gene_end, T* matrix) {
  for (std::uint64_t t = first; t < first + count; ++t) {
    const std::uint64_t gene = shape.field_of(t);
    if (gene < shape.genes && gene >= gene_begin && gene < gene_end)
      matrix[gene * shape.samples + shape.sample_of(t)] = values[t - first];
  }
}

template <class T>
void expect_copy_matches_plain_loop(unsigned seeds) {
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    std::mt19937 rng(seed);
    const common::TableShape shape{1 + rng() % 90, rng() % 80};
    const std::uint64_t tokens = shape.tokens();
    const std::uint64_t first = rng() % tokens;
    const std::uint64_t count = rng() % 4 == 0 ? tokens - first : rng() % (tokens - first + 1);
    std::vector<T> values(count);
    for (T& v : values) {
      const unsigned kind = rng() % 8;
      v = kind == 0   ? std::numeric_limits<T>::quiet_NaN()
          : kind == 1 ? T(1)  // constants and ties
                      : static_cast<T>(std::normal_distribution<double>()(rng));
    }
    const std::uint64_t gene_begin = rng() % 2 ? 0 : rng() % (shape.genes + 1);
    const std::uint64_t gene_end = rng() % 2 ? shape.genes : gene_begin + rng() % 30;
    // Places outside the block keep their marker.
    std::vector<T> expected(shape.genes * shape.samples, T(-7.5));
    std::vector<T> actual = expected;
    plain_gene_major_copy(values.data(), first, count, shape, gene_begin, gene_end,
                          expected.data());
    common::copy_to_gene_major(values.data(), first, count, shape, gene_begin, gene_end,
                               actual.data());
    ASSERT_TRUE(expected.empty() ||
                std::memcmp(actual.data(), expected.data(), expected.size() * sizeof(T)) == 0)
        << "seed " << seed << ": " << shape.samples << " x " << shape.genes << ", tokens " << first
        << " + " << count << ", genes " << gene_begin << " to " << gene_end;
  }
}

// Found by fuzzing (clang's UndefinedBehaviorSanitizer): for a block that starts inside a sample,
// the copy formed the pointer to the sample's first value before the block's start.
TEST(ReaderKernels, GeneMajorCopyOfABlockStartingInsideASampleMakesNoPointerBeforeIt) {
  const common::TableShape shape{3, 5};  // 6 tokens a sample
  // Tokens 3 to 11: genes 4 and 5 of sample 1, its label, all of sample 2 and its label.
  const std::vector<double> block = {4, 5, 0.5, 10, 11, 12, 13, 14, 0.5};
  std::vector<double> matrix(15, -1);
  common::copy_to_gene_major(block.data(), 3, block.size(), shape, 0, shape.genes, matrix.data());
  // Gene j of sample i is matrix[j * 3 + i].
  EXPECT_EQ(matrix,
            (std::vector<double>{-1, 10, -1, -1, 11, -1, -1, 12, -1, 4, 13, -1, 5, 14, -1}));
}

TEST(ReaderKernels, GeneMajorCopyMatchesAPlainLoop) {
  expect_copy_matches_plain_loop<double>(2000);
  expect_copy_matches_plain_loop<float>(2000);
}

}  // namespace
