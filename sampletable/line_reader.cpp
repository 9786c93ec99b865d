/*
 * Cuts an input into lines, taking its bytes from a source in chunks or from a text in memory.
 * Both feed `window_`, the view of bytes not yet handed out: refill() loads it when it is empty,
 * next() takes bytes off its front, and append() checks and copies them into the caller's line.
 */
#include "sampletable/line_reader.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/base/failure.hpp"

namespace sampletable {
namespace {

constexpr std::size_t chunk_bytes = std::size_t{1} << 16;

}  // namespace

LineReader::LineReader(const std::string& path)
    : source_(std::make_unique<common::ByteSource>(path)), buffer_(chunk_bytes) {
  path_ = source_->name();
}

LineReader::LineReader(std::string name, std::string_view text)
    : path_(std::move(name)), window_(text) {}

LineReader::~LineReader() = default;

long long LineReader::most_bytes() const {
  // For a text in memory this is what is left to read, so it shrinks as lines are taken.
  return source_ ? source_->most_bytes() : static_cast<long long>(window_.size());
}

void LineReader::refuse_long_line() const {
  refuse("the line is longer than " + std::to_string(max_line_bytes >> 20) +
         " MiB, the longest line read; this is not a table of text lines");
}

bool LineReader::refill() {
  // `window_` points into `buffer_`, so reading again before it is used up would overwrite bytes
  // not yet handed out.
  if (!window_.empty()) return true;
  if (!source_) return false;
  const std::size_t got = source_->read(buffer_.data(), buffer_.size());
  window_ = std::string_view(buffer_.data(), got);
  return got > 0;
}

void LineReader::append(std::string& line, std::string_view piece) {
  if (std::memchr(piece.data(), '\0', piece.size())) refuse("a NUL byte: this is not a text file");
  // One byte more than the bound for the carriage return of a CRLF line end.
  if (line.size() + piece.size() > max_line_bytes + 1) refuse_long_line();
  try {
    // Capacity at least doubles, so a long line arriving in chunks is not copied anew for each
    // one. The cap never falls below the size needed, which was checked above.
    if (line.capacity() < line.size() + piece.size())
      line.reserve(
          std::min(max_line_bytes + 1, std::max(line.size() + piece.size(), 2 * line.capacity())));
    line.append(piece);
  } catch (const std::bad_alloc&) {
    common::fail(common::Fault::allocation, path_ + ":" + std::to_string(line_number_) +
                                                ": out of memory after " +
                                                std::to_string(line.size()) + " bytes of the line");
  }
}

bool LineReader::next(std::string& line) {
  line.clear();
  if (!refill()) return false;
  // Counted before any byte is examined, so a refusal raised in append() names the line being
  // read.
  ++line_number_;
  for (;;) {
    const std::size_t end = window_.find('\n');
    if (end != std::string_view::npos) {
      append(line, window_.substr(0, end));
      window_.remove_prefix(end + 1);
      break;
    }
    append(line, window_);
    window_ = {};
    if (!refill()) break;  // the last line has no line end
  }
  // Done on the assembled line, because a chunk may end between the carriage return and the line
  // feed.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > max_line_bytes) refuse_long_line();
  if (line_number_ == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  return true;
}

void LineReader::refuse(const std::string& what) const {
  common::fail(common::Fault::input_file, path_ + ":" + std::to_string(line_number_) + ": " + what);
}

}  // namespace sampletable
