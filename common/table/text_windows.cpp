#include "common/table/text_windows.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/base/failure.hpp"
#include "common/table/text_scan.hpp"

namespace common {

TextWindows::TextWindows(ByteSource& source, std::size_t window_bytes, ThreadPool* pool,
                         std::size_t part_bytes)
    : source_(source),
      window_bytes_(std::max<std::size_t>(window_bytes, 1)),
      pool_(pool),
      stream_window_(std::min<std::size_t>(window_bytes_, 64 << 10)),
      part_bytes_(std::max<std::size_t>(part_bytes, 1)) {}

long long TextWindows::remaining_bytes_at_most() const {
  const long long most = source_.most_bytes();
  if (most < 0) return -1;
  return std::max(0LL, most - front_offset_ - static_cast<long long>(begin_));
}

void TextWindows::verify_rest() {
  if (failure_) std::rethrow_exception(failure_);
  source_.verify_rest();
}

void TextWindows::reserve(std::size_t bytes) {
  if (bytes <= capacity_) return;
  const std::size_t capacity = std::max(bytes, capacity_ * 2);
  std::unique_ptr<char[]> grown(new char[capacity + 1]);
  if (filled_ > 0) std::memcpy(grown.get(), buffer_.get(), filled_);
  buffer_ = std::move(grown);
  capacity_ = capacity;
}

// A positional source's window in parts, one task each; the input ends at the first part that
// comes back short.
std::size_t TextWindows::read_at_once(std::size_t at, std::size_t size) {
  const std::size_t most =
      std::min<std::size_t>(static_cast<std::size_t>(pool_->size()), size / part_bytes_);
  const std::size_t part = (size + most - 1) / most;
  const std::size_t parts = (size + part - 1) / part;
  std::vector<std::size_t> got(parts);
  pool_->run(static_cast<int>(parts), [&](int k, int) {
    const std::size_t from = static_cast<std::size_t>(k) * part;
    const std::size_t length = std::min(part, size - from);
    got[k] = source_.read_at(read_offset_ + static_cast<long long>(from), buffer_.get() + at + from,
                             length);
  });
  std::size_t total = 0;
  for (std::size_t k = 0; k < parts; ++k) {
    total += got[k];
    if (got[k] < std::min(part, size - k * part)) {
      at_end_ = true;
      break;
    }
  }
  return total;
}

// Reads up to `size` bytes to buffer_[at]: a positional source as much as it has, a stream what
// one read brings. Notes the end of the input, and a failure for later.
std::size_t TextWindows::fill(std::size_t at, std::size_t size) {
  try {
    std::size_t got;
    if (!source_.positional()) {
      got = source_.read(buffer_.get() + at, size);
      at_end_ = got == 0;
    } else if (pool_ != nullptr && pool_->size() > 1 && size >= 2 * part_bytes_) {
      got = read_at_once(at, size);
    } else {
      got = source_.read_at(read_offset_, buffer_.get() + at, size);
      at_end_ = got < size;
    }
    read_offset_ += static_cast<long long>(got);
    return got;
  } catch (const Failure&) {
    failure_ = std::current_exception();
    return 0;
  }
}

bool TextWindows::advance() {
  if (finished_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, filled_ - begin_);
    front_offset_ += static_cast<long long>(begin_);
    ready_ -= begin_;
    filled_ -= begin_;
    begin_ = 0;
  }
  // The buffer is filled to a window's worth, or to a window more when a long token already
  // fills it.
  const std::size_t window = source_.positional() ? window_bytes_ : stream_window_;
  std::size_t target = filled_ < window ? window : filled_ + window;
  // A small file gets a buffer of its size (and a byte more, to meet its end in one read).
  if (source_.positional() && source_.size() >= read_offset_)
    target =
        std::min(target, filled_ + static_cast<std::size_t>(source_.size() - read_offset_) + 1);
  for (;;) {
    if (!at_end_ && !failure_) {
      reserve(target);
      const std::size_t got = fill(filled_, target - filled_);
      // A stream that keeps filling the buffer is given a larger one, up to a window.
      if (got == target - filled_) stream_window_ = std::min(2 * stream_window_, window_bytes_);
      filled_ += got;
    }
    if (at_end_) {
      const bool more = filled_ > ready_;
      buffer_[filled_] = ' ';
      ready_ = filled_ + 1;
      finished_ = true;
      return more;
    }
    // The new text ends at its last separator; the token after it may go on.
    std::size_t cut = filled_;
    while (cut > ready_ && !is_separator(buffer_[cut - 1])) --cut;
    if (cut > ready_) {
      ready_ = cut;
      return true;
    }
    if (filled_ - ready_ > max_token_bytes) {
      // Too long for any reader: what it needs to refuse the token, and nothing after it. A
      // failed read after the token's first bytes is not met, as with reads of any size.
      filled_ = ready_ + max_token_bytes + 1;
      buffer_[filled_] = ' ';
      ready_ = filled_ + 1;
      at_end_ = finished_ = true;
      failure_ = nullptr;
      return true;
    }
    if (failure_) std::rethrow_exception(failure_);
    // All of it is one token so far: once it fills the buffer, room for as much again.
    if (filled_ == target) target *= 2;
  }
}

bool TextWindows::next_token(std::string_view& token) {
  for (;;) {
    const char* start = skip_separators(begin(), end());
    if (start < end()) {
      const char* stop = token_end(start, end());
      token = std::string_view(start, static_cast<std::size_t>(stop - start));
      consume_to(stop);
      return true;
    }
    consume_to(start);
    if (!advance()) return false;
  }
}

}  // namespace common
