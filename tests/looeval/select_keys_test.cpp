// The selection that cuts a sample's kept keys back, in each form the processor runs, against
// a full sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "looeval/select_keys.hpp"

namespace {

using Select = void (*)(std::uint64_t*, int, int, std::vector<std::uint64_t>&);

// Distinct keys as StreamedPlaces makes them (a distance's bits above a sample index): few
// distances (long runs of one distance), any distances, or keys already in order or reversed.
std::vector<std::uint64_t> random_keys(std::mt19937& rng, int count) {
  const int style = static_cast<int>(rng() % 4);
  std::vector<std::uint32_t> indices(static_cast<std::size_t>(count) * 3);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint32_t>(i);
  std::shuffle(indices.begin(), indices.end(), rng);
  std::vector<std::uint64_t> keys(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::uint32_t distance = style == 0 ? 0x3f800000u + static_cast<std::uint32_t>(rng() % 3)
                                              : static_cast<std::uint32_t>(rng() % 0x7f800001u);
    keys[static_cast<std::size_t>(i)] =
        std::uint64_t{distance} << 32 | indices[static_cast<std::size_t>(i)];
  }
  if (style == 2) std::sort(keys.begin(), keys.end());
  if (style == 3) std::sort(keys.rbegin(), keys.rend());
  return keys;
}

void expect_selects_like_a_sort(Select select) {
  std::vector<std::uint64_t> spare;
  for (unsigned seed = 0; seed < 3000; ++seed) {
    std::mt19937 rng(seed);
    // Around the forms' small ranges and vector widths, and the sizes of a real cut.
    const int count = 1 + static_cast<int>(seed % 7 == 0 ? rng() % 600 : rng() % 70);
    const int nth = static_cast<int>(rng() % count);
    std::vector<std::uint64_t> keys = random_keys(rng, count);
    std::vector<std::uint64_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    select(keys.data(), count, nth, spare);
    ASSERT_EQ(keys[static_cast<std::size_t>(nth)], sorted[static_cast<std::size_t>(nth)])
        << "seed " << seed << ", count " << count << ", nth " << nth;
    std::sort(keys.begin(), keys.begin() + nth);
    std::sort(keys.begin() + nth + 1, keys.end());
    ASSERT_EQ(keys, sorted) << "seed " << seed << ", count " << count << ", nth " << nth;
  }
}

TEST(SelectNth, PlainFormLeavesTheSortedSetsOnEachSide) {
  expect_selects_like_a_sort(looeval::select_nth_plain);
}

TEST(SelectNth, WideFormLeavesTheSortedSetsOnEachSide) {
  if (!looeval::select_nth_wide_supported())
    GTEST_SKIP() << "this processor has no AVX-512: the wide form is not run here";
  expect_selects_like_a_sort(looeval::select_nth_wide);
}

}  // namespace
