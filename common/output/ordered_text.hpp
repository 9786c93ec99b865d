// Text made of many items (lines, rows), formatted on several threads and written in order.
#pragma once

#include <functional>

#include "common/base/thread_pool.hpp"
#include "common/output/text_writer.hpp"

namespace common {

// Writes items 0 .. count - 1 to `out` in order, item i as format(writer, i) writes it. With a
// pool of more than one thread, runs of `per_chunk` items are formatted on its threads into
// memory, a bounded number of runs at a time, and written in order: the bytes are those of
// formatting every item one after another. Fails as `out` fails.
void write_items(TextWriter& out, int count, int per_chunk, ThreadPool* pool,
                 const std::function<void(TextWriter&, int)>& format);

}  // namespace common
