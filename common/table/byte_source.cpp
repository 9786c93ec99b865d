#include "common/table/byte_source.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/base/failure.hpp"
#include "common/base/standard_streams.hpp"

#if GENECLUST_HAVE_ZLIB
#include <zlib.h>
#endif

namespace common {

#if GENECLUST_HAVE_ZLIB
struct ByteSource::Inflater {
  z_stream stream{};
  static constexpr std::size_t input_size = 64 << 10;
  std::unique_ptr<unsigned char[]> input{new unsigned char[input_size]};
  bool at_end = false;           // the raw input is exhausted
  bool between_members = false;  // a member has just ended (so the input may end here)
  bool after_first = false;      // the first member has ended
  bool finished = false;         // the last member has ended with nothing after it
  std::string failure;           // a fault met after some output, reported at the next read
  Inflater() {
    // 15 + 16: gzip members only, so that bytes after the last member are never taken for a
    // zlib stream.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) fail(Fault::allocation, "cannot start zlib");
  }
  ~Inflater() { inflateEnd(&stream); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};
#else
struct ByteSource::Inflater {};
#endif

double pipe_wait_seconds() {
  const char* text = std::getenv("GENECLUST_PIPE_WAIT");
  if (text != nullptr && *text != '\0') {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (*end == '\0' && seconds >= 0 && seconds <= 1e6) return seconds;
  }
  return 10;
}

ByteSource::ByteSource(const std::string& path) : name_(path == "-" ? "standard input" : path) {
  if (path == "-") {
    if (standard_input_closed())
      fail(Fault::input_file,
           "standard input: is closed (give the table as a file, or open standard input)");
    fd_ = STDIN_FILENO;
  } else {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer for ever.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) fail(Fault::input_file, path + ": " + std::strerror(errno));
    owns_fd_ = true;
  }
  struct stat info;
  if (::fstat(fd_, &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      if (owns_fd_) ::close(fd_);
      fail(Fault::input_file, name_ + ": " + std::strerror(EISDIR));
    }
    // Reading a regular file never waits, O_NONBLOCK or not; anything else reads as usual.
    if (owns_fd_ && !S_ISREG(info.st_mode)) {
      try {
        if (S_ISFIFO(info.st_mode)) wait_for_writer(path);
      } catch (...) {
        ::close(fd_);
        throw;
      }
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
    if (S_ISREG(info.st_mode)) {
      // Standard input may be a file that an earlier reader has partly consumed.
      const off_t at = owns_fd_ ? 0 : ::lseek(fd_, 0, SEEK_CUR);
      start_ = at > 0 ? at : 0;
      size_ = std::max<long long>(0, static_cast<long long>(info.st_size) - start_);
      raw_positional_ = true;
    }
  }
  try {
    detect_compression();
  } catch (...) {
    if (owns_fd_) ::close(fd_);
    throw;
  }
}

ByteSource::ByteSource(std::string name, std::string_view bytes)
    : name_(std::move(name)),
      memory_(bytes),
      in_memory_(true),
      raw_positional_(true),
      size_(static_cast<long long>(bytes.size())) {
  detect_compression();
}

ByteSource::~ByteSource() {
  if (owns_fd_) ::close(fd_);
}

// Two bytes tell a gzip stream (1f 8b) from text. A positional source is looked at in place;
// a stream's bytes are kept and handed out first.
void ByteSource::detect_compression() {
  unsigned char head[2] = {};
  std::size_t got = 0;
  if (raw_positional_) {
    got = read_raw_at(0, reinterpret_cast<char*>(head), 2);
  } else {
    while (peeked_count_ < 2) {
      const std::size_t n = read_stream(peeked_ + peeked_count_, 2 - peeked_count_);
      if (n == 0) break;
      peeked_count_ += n;
    }
    got = peeked_count_;
    std::memcpy(head, peeked_, got);
  }
  if (got < 2 || head[0] != 0x1f || head[1] != 0x8b) return;
#if GENECLUST_HAVE_ZLIB
  inflater_ = std::make_unique<Inflater>();
#else
  fail(Fault::input_file,
       name_ +
           ": is gzip-compressed, and this build cannot read compressed input (it was "
           "built without zlib); decompress it first, e.g. with zcat");
#endif
}

long long ByteSource::most_bytes() const {
  if (!raw_positional_) return -1;
  if (!inflater_) return size_;
  // Deflate codes at least two bits for a copy of at most 258 bytes, so a compressed byte never
  // stands for more than 1032 bytes of text; the gzip header and trailer only take room.
  constexpr long long most_ratio = 1032;
  return size_ > LLONG_MAX / most_ratio ? LLONG_MAX : size_ * most_ratio;
}

void ByteSource::verify_rest() {
  if (!inflater_) return;
  std::unique_ptr<char[]> scratch(new char[1 << 16]);
  while (read(scratch.get(), 1 << 16) > 0) {
  }
}

std::size_t ByteSource::read_at(long long offset, char* buffer, std::size_t size) const {
  return read_raw_at(offset, buffer, size);
}

std::size_t ByteSource::read_raw_at(long long offset, char* buffer, std::size_t size) const {
  if (in_memory_) {
    const auto bytes = static_cast<long long>(memory_.size());
    if (offset >= bytes) return 0;
    const std::size_t n = std::min(size, static_cast<std::size_t>(bytes - offset));
    std::memcpy(buffer, memory_.data() + offset, n);
    return n;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, buffer + done, size - done,
                              static_cast<off_t>(start_ + offset + static_cast<long long>(done)));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(Fault::input_file, name_ + ": " + std::strerror(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// A named pipe opened without waiting: waits until a program writes to it (or has, and is gone),
// keeping a byte read meanwhile as the first one of the input.
void ByteSource::wait_for_writer(const std::string& path) {
  const double seconds = pipe_wait_seconds();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, 0) > 0) return;  // bytes to read, or a writer has come and gone
    // With nothing to read, an empty read tells a pipe that no program holds open for
    // writing (the end of the input) from one whose writer has not written yet.
    char first = 0;
    const ssize_t n = ::read(fd_, &first, 1);
    if (n == 1) {
      peeked_[0] = first;
      peeked_count_ = 1;
      return;
    }
    if (n < 0 && errno == EAGAIN) return;
    if (n < 0 && errno != EINTR) fail(Fault::input_file, name_ + ": " + std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline) {
      char waited[32];
      std::snprintf(waited, sizeof waited, "%g", seconds);
      fail(Fault::input_file, path + ": a named pipe that no program writes to (waited " + waited +
                                  " s; GENECLUST_PIPE_WAIT sets how long)");
    }
    ::poll(&ready, 1, 20);
  }
}

std::size_t ByteSource::read_stream(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) fail(Fault::input_file, name_ + ": " + std::strerror(errno));
  }
}

// The input's own bytes, compressed or not, in order.
std::size_t ByteSource::read_raw(char* buffer, std::size_t size) {
  if (peeked_used_ < peeked_count_) {
    std::size_t given = 0;
    while (peeked_used_ < peeked_count_ && given < size) buffer[given++] = peeked_[peeked_used_++];
    return given;
  }
  if (raw_positional_) {
    const std::size_t n = read_raw_at(position_, buffer, size);
    position_ += static_cast<long long>(n);
    return n;
  }
  return read_stream(buffer, size);
}

std::size_t ByteSource::read(char* buffer, std::size_t size) {
  if (size == 0) return 0;
  if (inflater_) return inflate_into(buffer, size);
  return read_raw(buffer, size);
}

#if GENECLUST_HAVE_ZLIB
std::size_t ByteSource::inflate_into(char* buffer, std::size_t size) {
  Inflater& z = *inflater_;
  if (!z.failure.empty()) fail(Fault::input_file, z.failure);
  const std::size_t wanted = std::min<std::size_t>(size, 1u << 30);
  z.stream.next_out = reinterpret_cast<unsigned char*>(buffer);
  z.stream.avail_out = static_cast<unsigned>(wanted);
  while (!z.finished) {
    if (z.stream.avail_in == 0 && !z.at_end) {
      const std::size_t got = read_raw(reinterpret_cast<char*>(z.input.get()), z.input_size);
      z.at_end = got == 0;
      z.stream.next_in = z.input.get();
      z.stream.avail_in = static_cast<unsigned>(got);
    }
    if (z.stream.avail_in == 0 && z.at_end && z.between_members) {
      // The input ends cleanly between two members.
      z.finished = true;
      break;
    }
    const unsigned before = z.stream.avail_out;
    // Called even when the input has ended: zlib may hold bits of it still to be decoded, and
    // damage among them is to be found whatever sizes the reads take.
    const int status = inflate(&z.stream, Z_NO_FLUSH);
    z.between_members = false;
    if (status == Z_BUF_ERROR && z.stream.avail_in == 0 && z.at_end && z.stream.avail_out == before)
      // zlib can go no further without input that the file does not have.
      fail(Fault::input_file, name_ + ": the compressed data ends early (a truncated file?)");
    if (status == Z_STREAM_END) {
      // A concatenation of gzip members (as `cat a.gz b.gz` makes) reads as one stream. zlib has
      // checked the member's CRC and length.
      if (inflateReset(&z.stream) != Z_OK)
        fail(Fault::input_file, name_ + ": corrupt compressed data");
      z.between_members = true;
      z.after_first = true;
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      // Bytes after a member that do not start another are no gzip data; gzip itself ignores
      // them with a warning, which a reader that must not guess cannot do.
      const bool trailing = z.after_first && z.stream.total_out == 0 && z.stream.msg != nullptr &&
                            std::strcmp(z.stream.msg, "incorrect header check") == 0;
      z.failure = trailing ? name_ +
                                 ": data after the end of the compressed stream, which is "
                                 "no further gzip member"
                           : name_ + ": corrupt compressed data" +
                                 (z.stream.msg ? std::string(" (") + z.stream.msg + ")" : "");
      // What was inflated before the fault is handed out first: the reader may need no more.
      if (z.stream.avail_out == wanted) fail(Fault::input_file, z.failure);
      break;
    }
    if (z.stream.avail_out != before) break;
  }
  return wanted - z.stream.avail_out;
}
#else
std::size_t ByteSource::inflate_into(char*, std::size_t) {
  return 0;
}
#endif

}  // namespace common
