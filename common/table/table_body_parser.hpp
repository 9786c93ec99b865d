// Parsing the body of a table (each sample's values, then its label) from text in memory. The
// values go into a block in token order, as the text holds them, to be moved into gene order
// a block at a time (common/table/gene_major_copy.hpp).
#pragma once

#include <cstdint>
#include <string>

#include "common/table/midpoint_floats.hpp"
#include "common/table/table_shape.hpp"

namespace common {

template <class T>
struct BodyBlock {
  const TableShape* shape;
  const std::string* input;  // the input's name, for refusals
  T* values;                 // values[t - first] holds body token t (label positions unused)
  std::uint64_t first;
  int* labels;  // labels[i] holds the label of sample i
  // For doubles, when not null: receives the float reading of every value on a float midpoint.
  MidpointFloats* midpoints = nullptr;
};

// Reads body tokens from `cursor` on, the first being body token `token`, into `block`, until
// `limit` tokens are read or [cursor, end) has no more. The text must end with a separator.
// Advances `cursor` past the last token read and returns how many were read. A token that is
// not the number its place wants is refused (common/table/table_refusal.hpp).
template <class T>
std::uint64_t parse_body(const char*& cursor, const char* end, std::uint64_t token,
                         std::uint64_t limit, const BodyBlock<T>& block);

}  // namespace common
