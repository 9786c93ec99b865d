#include "common/output/ordered_text.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/base/signal_cleanup.hpp"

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
  const int waves = (chunks + wave - 1) / wave;
  // Two waves of text: the pool formats one while this thread writes the other.
  std::vector<std::string> texts[2] = {std::vector<std::string>(static_cast<std::size_t>(wave)),
                                       std::vector<std::string>(static_cast<std::size_t>(wave))};
  const auto format_wave = [&](int w) {
    const int first = w * wave;
    const int in_wave = std::min(wave, chunks - first);
    std::vector<std::string>& into = texts[w % 2];
    // A run of about 64 KiB of text is about a millisecond's formatting.
    const int width = pool->threads_for(static_cast<double>(in_wave) * (1 << 20));
    pool->run(
        in_wave,
        [&](int task, int) {
          TextWriter memory = TextWriter::in_memory();
          const int from = (first + task) * per_chunk;
          const int to = std::min(count, from + per_chunk);
          for (int i = from; i < to; ++i) format(memory, i);
          into[static_cast<std::size_t>(task)] = memory.take_text();
        },
        width);
  };
  const auto write_wave = [&](int w) {
    for (std::string& text : texts[w % 2]) {
      out.text(text);
      text.clear();
    }
  };
  format_wave(0);
  for (int w = 0; w < waves; ++w) {
    if (w + 1 == waves) {
      write_wave(w);
      break;
    }
    // The next wave is formatted beside the writing, from a thread of its own that leaves the
    // stop signals to this one; the writing stays here, where a broken pipe or a full file
    // stops the process as it would without threads.
    std::exception_ptr failure;
    std::thread beside;
    try {
      beside = std::thread([&, w] {
        block_stop_signals_in_this_thread();
        try {
          format_wave(w + 1);
        } catch (...) {
          failure = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: one wave after the other.
    }
    try {
      write_wave(w);
    } catch (...) {
      if (beside.joinable()) beside.join();
      throw;
    }
    if (beside.joinable()) {
      beside.join();
      if (failure) std::rethrow_exception(failure);
    } else {
      format_wave(w + 1);
    }
  }
}

}  // namespace common
