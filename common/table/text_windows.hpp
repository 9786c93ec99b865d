// An input's text, read a window at a time into one buffer. A window holds whole tokens only:
// a token cut by the end of what was read waits for the next window, and one longer than a
// window grows the buffer until it fits, so every token can be found and parsed in place. A
// token longer than max_token_bytes (common/table/text_scan.hpp), which every reader refuses,
// is handed out cut after max_token_bytes + 1 bytes as the input's last, so that memory stays
// bounded whatever the input holds.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "common/base/thread_pool.hpp"
#include "common/table/byte_source.hpp"

namespace common {

class TextWindows {
 public:
  // Reads `source` in windows of `window_bytes` (a stream: up to that much, as it arrives).
  // With a pool of several threads, a positional source's window is read in parts of at least
  // `part_bytes` at once.
  TextWindows(ByteSource& source, std::size_t window_bytes, ThreadPool* pool = nullptr,
              std::size_t part_bytes = 256 << 10);
  TextWindows(const TextWindows&) = delete;
  TextWindows& operator=(const TextWindows&) = delete;

  // The unconsumed text of the current window: whole tokens, and when not empty it ends with a
  // separator (after the input's last byte one is supplied).
  const char* begin() const { return buffer_.get() + begin_; }
  const char* end() const { return buffer_.get() + ready_; }
  void consume_to(const char* cursor) { begin_ = static_cast<std::size_t>(cursor - buffer_.get()); }

  // Reads the next window behind the unconsumed text, which moves to the buffer's front; false
  // when the input has no more. A read error or a corrupt compressed stream fails here, once
  // the text read before it has been handed out.
  bool advance();

  // The next token, across windows; false at the end of the input.
  bool next_token(std::string_view& token);

  // The most bytes of text from the unconsumed text's start to the end: exactly what is left
  // of a positional input, a bound for a compressed file (ByteSource::most_bytes), else -1.
  long long remaining_bytes_at_most() const;
  const ByteSource& source() const { return source_; }
  const std::string& name() const { return source_.name(); }

  // Once the text needed has been read: reports a failed read met ahead of it, and reads the
  // rest of a compressed input to check it (ByteSource::verify_rest).
  void verify_rest();

 private:
  void reserve(std::size_t bytes);
  std::size_t fill(std::size_t at, std::size_t size);
  std::size_t read_at_once(std::size_t at, std::size_t size);

  ByteSource& source_;
  const std::size_t window_bytes_;
  ThreadPool* pool_;
  std::size_t stream_window_;  // what a stream is read into: small at first, as most inputs are
  const std::size_t part_bytes_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;  // bytes the buffer holds besides room for a supplied separator
  std::size_t begin_ = 0;     // [begin_, ready_): the unconsumed text
  std::size_t ready_ = 0;
  std::size_t filled_ = 0;      // [ready_, filled_): a token that may go on in the next window
  long long front_offset_ = 0;  // input offset of buffer_[0]
  long long read_offset_ = 0;   // input bytes read so far
  bool at_end_ = false;
  bool finished_ = false;       // the last byte has been handed out
  std::exception_ptr failure_;  // a failed read, reported when its bytes are wanted
};

}  // namespace common
