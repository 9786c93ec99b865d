#include "token_stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "failure.hpp"

namespace common {
namespace {

bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

TokenStream::TokenStream(const std::string& path) : path_(path), buffer_(new char[chunk]) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fail(Fault::input_file, path + ": " + std::strerror(errno));
  struct stat info;
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) file_size_ = info.st_size;
}

TokenStream::~TokenStream() {
  if (fd_ >= 0) ::close(fd_);
}

long long TokenStream::remaining_bytes() const {
  if (file_size_ < 0) return -1;
  return file_size_ - consumed_ + static_cast<long long>(end_ - begin_);
}

// Moves bytes [keep_from, end_) to the front, reads more behind them, and returns how many
// bytes were added (0 at the end of the input).
std::size_t TokenStream::refill(std::size_t keep_from) {
  std::size_t kept = end_ - keep_from;
  if (kept > 0 && keep_from > 0) std::memmove(buffer_.get(), buffer_.get() + keep_from, kept);
  begin_ = 0;
  end_ = kept;
  if (at_end_) return 0;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.get() + end_, chunk - end_);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(Fault::input_file, path_ + ": " + std::strerror(errno));
    }
    if (n == 0) at_end_ = true;
    end_ += static_cast<std::size_t>(n);
    consumed_ += n;
    return static_cast<std::size_t>(n);
  }
}

bool TokenStream::next(std::string_view& token) {
  token_cut_ = false;
  for (;;) {
    while (begin_ < end_ && is_separator(buffer_[begin_])) ++begin_;
    if (begin_ < end_) break;
    if (refill(end_) == 0) return false;
  }
  std::size_t stop = begin_;
  for (;;) {
    while (stop < end_ && !is_separator(buffer_[stop])) ++stop;
    if (stop < end_ || at_end_) break;
    // The token may go on in the next chunk.
    std::size_t offset = stop - begin_;
    if (offset == chunk) {
      token_cut_ = true;
      break;
    }
    if (refill(begin_) == 0) {
      stop = end_;
      break;
    }
    stop = offset;
  }
  token = std::string_view(buffer_.get() + begin_, stop - begin_);
  begin_ = stop;
  return true;
}

}  // namespace common
