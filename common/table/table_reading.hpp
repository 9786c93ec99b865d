// Reading a table from any byte source, with the settings of how the work is shared out. The
// path-taking read_sample_table (common/table/sample_table.hpp) is this with the defaults; the
// tests and the fuzz harnesses turn the settings to reach every path on small inputs.
#pragma once

#include <cstddef>

#include "common/base/thread_pool.hpp"
#include "common/table/byte_source.hpp"
#include "common/table/midpoint_floats.hpp"
#include "common/table/sample_table.hpp"

namespace common {

struct TableReading {
  int threads = 1;
  // Borrowed, and then its size is the thread count (a pool of one thread takes the pieces in
  // turn); else a pool of `threads` is started when the input is worth sharing out.
  ThreadPool* pool = nullptr;
  // Threads share the work only on a positional input of at least this size (and two pieces):
  // on a smaller one, starting them costs more than they save.
  std::size_t parallel_from_bytes = 4 << 20;
  // Text one parsing task takes. Many per thread keep all threads busy to the end of a window
  // on a machine where other work takes some of them for a while.
  std::size_t piece_bytes = 128 << 10;
  int pieces_per_thread = 16;               // a window holds threads x pieces_per_thread pieces
  std::size_t window_bytes = 1 << 20;       // read at a time in one thread, and from a stream
  std::size_t read_part_bytes = 256 << 10;  // the least one thread reads of a window
  std::size_t block_values = 1 << 20;  // tokens parsed in text order before moving to gene order
  // A table of doubles keeps here the float reading of each value on a float midpoint.
  MidpointFloats* midpoint_floats = nullptr;
};

// The table in `source`, read as read_sample_table(path, ...) reads it; the same table, or the
// same refusal, for every setting.
template <class T>
SampleTable<T> read_sample_table(ByteSource& source, bool refuse_empty, const TableReading& how);

}  // namespace common
