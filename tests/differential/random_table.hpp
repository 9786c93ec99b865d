// Seeded generators of valid sample tables in text form, for comparing two implementations.
#pragma once

#include <cstdint>
#include <string>

namespace differential {

// A generated table: its text and the counts of its header.
struct GeneratedTable {
  int samples = 0;
  int genes = 0;
  int classes = 0;
  std::string text;
};

// A valid, finite table for geneclust, the same for the same seed: 1 to 200 samples, 1 to 6
// classes whose labels are arbitrary integers (negative, large, non-contiguous) in shuffled
// order, and a mix of continuous, few-level, constant, class-driven, copied and negated genes.
// With `over_cap` it holds more than 50 genes, nearly all of non-zero relevance.
GeneratedTable clustering_table(std::uint64_t seed, bool over_cap);

// A valid table for looeval, the same for the same seed: 1 to 600 samples, 0 to 7 features
// drawn mostly from a handful of levels (many equal distances), with nan, inf and -inf tokens
// sprinkled in, 1 to 6 classes with arbitrary integer labels in shuffled order.
GeneratedTable evaluation_table(std::uint64_t seed);

}  // namespace differential
