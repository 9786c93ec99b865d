// Reading a table's body (each sample's values, then its label) into the gene-major matrix and
// the label array. The text is parsed a window at a time into a block of values in token
// order, and the block moved into gene order whenever it is full.
//
// With a pool, each window is cut into pieces at byte offsets. Counting the tokens that start
// in each piece tells every piece at which sample and field it starts, so all pieces are then
// parsed at once, each into its own places. A refusal names the same token as reading in one
// thread does: within a piece the first bad token stops it, and the pool reports the failure of
// the earliest piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/midpoint_floats.hpp"
#include "common/table/table_shape.hpp"
#include "common/table/text_windows.hpp"

namespace common {

struct BodyReading {
  ThreadPool* pool = nullptr;           // null: all in the calling thread
  std::size_t piece_bytes = 128 << 10;  // the least text worth a task of its own
  int pieces_per_window = 1;
  std::size_t block_values = 1 << 20;   // tokens parsed before they move into gene order
  MidpointFloats* midpoints = nullptr;  // see BodyBlock
};

// Reads the shape.tokens() tokens of the body that starts at `text`'s unconsumed text into
// `matrix` (gene j of sample i at matrix[j * shape.samples + i]) and `labels`, which must have
// room reserved for all labels and grows as they are read. Refuses a bad token, and an input
// that ends early, naming the sample and the field.
template <class T>
void read_table_body(TextWindows& text, const TableShape& shape, T* matrix,
                     std::vector<int>& labels, const BodyReading& how);

}  // namespace common
