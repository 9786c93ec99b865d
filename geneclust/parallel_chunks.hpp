// Runs a loop over [0, count) as consecutive chunks spread over a thread pool.
#pragma once

#include <algorithm>

#include "common/base/thread_pool.hpp"

namespace geneclust {

// Calls body(begin, end, worker) on consecutive chunks that together cover [0, count), spread
// over as many of the pool's threads as `operations_per_index` x count operations of work pay
// for (ThreadPool::threads_for); without a pool, or with one thread, as one chunk on the
// calling thread. `worker` indexes per-thread scratch (below thread_count(pool)). When chunks
// throw, the exception of the lowest chunk is rethrown, so a body that stops at its first
// failing index reports the first failing index overall.
template <class Body>
void for_chunks(common::ThreadPool* pool, int count, double operations_per_index,
                const Body& body) {
  if (count <= 0) return;
  const int threads = pool ? pool->threads_for(operations_per_index * count) : 1;
  // A few chunks per thread even out chunks of uneven cost.
  const int chunks = std::min(threads == 1 ? 1 : 4 * threads, count);
  if (chunks == 1) {
    body(0, count, 0);
    return;
  }
  pool->run(
      chunks,
      [&](int chunk, int worker) {
        const auto begin = static_cast<int>(static_cast<long long>(count) * chunk / chunks);
        const auto end = static_cast<int>(static_cast<long long>(count) * (chunk + 1) / chunks);
        body(begin, end, worker);
      },
      threads);
}

// The per-thread scratch a pool needs (1 without a pool).
inline int thread_count(const common::ThreadPool* pool) {
  return pool ? pool->size() : 1;
}

}  // namespace geneclust
