#include "common/output/ordered_text.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace common {

void write_items(TextWriter& out, int count, int per_chunk, ThreadPool* pool,
                 const std::function<void(TextWriter&, int)>& format) {
  if (!pool || pool->size() == 1 || count <= per_chunk) {
    for (int i = 0; i < count; ++i) format(out, i);
    return;
  }
  const int chunks = (count + per_chunk - 1) / per_chunk;
  // A few runs per thread at a time keep the threads busy and the text in memory bounded.
  const int wave = pool->size() * 4;
  std::vector<std::string> texts(static_cast<std::size_t>(wave));
  for (int first = 0; first < chunks; first += wave) {
    const int in_wave = std::min(wave, chunks - first);
    // A run of about 64 KiB of text is about a millisecond's formatting.
    const int width = pool->threads_for(static_cast<double>(in_wave) * (1 << 20));
    pool->run(
        in_wave,
        [&](int task, int) {
          TextWriter memory = TextWriter::in_memory();
          const int from = (first + task) * per_chunk;
          const int to = std::min(count, from + per_chunk);
          for (int i = from; i < to; ++i) format(memory, i);
          texts[static_cast<std::size_t>(task)] = memory.take_text();
        },
        width);
    for (int task = 0; task < in_wave; ++task) {
      out.text(texts[static_cast<std::size_t>(task)]);
      texts[static_cast<std::size_t>(task)].clear();
    }
  }
}

}  // namespace common
