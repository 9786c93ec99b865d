/*
 * Reads an input as plain bytes, whether it is a file or standard input, gzip-compressed or not.
 * The constructor opens the descriptor and reads two bytes ahead to choose the route; read() then
 * uses those two bytes before the rest, giving them to the caller for plain input or to zlib for
 * gzip. A read may return fewer bytes than asked for, so callers go on until it returns 0.
 */
#include "common/byte_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/failure.hpp"

#if GENECLUST_HAVE_ZLIB
#include <zlib.h>
#endif

namespace common {

#if GENECLUST_HAVE_ZLIB
struct ByteSource::Inflater {
  z_stream stream{};
  std::vector<unsigned char> input = std::vector<unsigned char>(1 << 18);
  bool at_end = false;           // the raw input is exhausted
  bool between_members = false;  // a member has just ended (so the input may end here)
  bool finished = false;         // the last member has ended with nothing after it
  Inflater() {
    // 15 + 32: a zlib or gzip header, detected.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) fail(Fault::allocation, "cannot start zlib");
  }
  ~Inflater() { inflateEnd(&stream); }
};
#else
// The unique_ptr member needs a complete type to destroy, even in a build that never creates one.
struct ByteSource::Inflater {};
#endif

ByteSource::ByteSource(const std::string& path) : name_(path == "-" ? "standard input" : path) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fail(Fault::input_file, path + ": " + std::strerror(errno));
    owns_fd_ = true;
  }
  struct stat info;
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) size_ = info.st_size;
  // Opening a folder read-only succeeds, so it is turned away here.
  if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode))
    fail(Fault::input_file, name_ + ": " + std::strerror(EISDIR));

  // Two bytes tell a gzip stream (1f 8b) from text.
  while (peeked_count_ < 2) {
    // A pipe may give one byte at a time, hence the loop; an input shorter than two bytes leaves
    // the count at 0 or 1 and is taken as plain.
    const std::size_t got = read_raw(peeked_ + peeked_count_, 2 - peeked_count_);
    if (got == 0) break;
    peeked_count_ += got;
  }
  if (peeked_count_ == 2 && static_cast<unsigned char>(peeked_[0]) == 0x1f &&
      static_cast<unsigned char>(peeked_[1]) == 0x8b) {
#if GENECLUST_HAVE_ZLIB
    inflater_ = std::make_unique<Inflater>();
    // The file's size counts compressed bytes, not those read() will give.
    size_ = -1;
#else
    fail(Fault::input_file,
         name_ +
             ": is gzip-compressed, and this build cannot read compressed input (it was "
             "built without zlib); decompress it first, e.g. with zcat");
#endif
  }
}

ByteSource::~ByteSource() {
  if (owns_fd_) ::close(fd_);
}

std::size_t ByteSource::read_raw(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) fail(Fault::input_file, name_ + ": " + std::strerror(errno));
  }
}

std::size_t ByteSource::read(char* buffer, std::size_t size) {
  if (size == 0) return 0;
#if GENECLUST_HAVE_ZLIB
  if (inflater_) {
    Inflater& z = *inflater_;
    z.stream.next_out = reinterpret_cast<unsigned char*>(buffer);
    z.stream.avail_out = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
    while (!z.finished) {
      if (z.stream.avail_in == 0 && !z.at_end) {
        std::size_t got = 0;
        // zlib must see the gzip header, so the two bytes read ahead go in front. They make `got`
        // 2 even when nothing follows them; at_end is then set by the next refill.
        while (peeked_used_ < peeked_count_)
          z.input[got++] = static_cast<unsigned char>(peeked_[peeked_used_++]);
        got += read_raw(reinterpret_cast<char*>(z.input.data()) + got, z.input.size() - got);
        z.at_end = got == 0;
        z.stream.next_in = z.input.data();
        z.stream.avail_in = static_cast<unsigned>(got);
      }
      if (z.stream.avail_in == 0 && z.at_end) {
        // The input ends: cleanly between two members, or inside one.
        if (!z.between_members)
          fail(Fault::input_file, name_ + ": the compressed data ends early (a truncated file?)");
        z.finished = true;
        break;
      }
      const unsigned before = z.stream.avail_out;
      // Z_BUF_ERROR means only that no progress was possible, so it is not treated as corruption
      // below.
      const int status = inflate(&z.stream, Z_NO_FLUSH);
      z.between_members = false;
      if (status == Z_STREAM_END) {
        // A concatenation of gzip members (as `cat a.gz b.gz` makes) reads as one stream.
        if (inflateReset(&z.stream) != Z_OK)
          fail(Fault::input_file, name_ + ": corrupt compressed data");
        z.between_members = true;
      } else if (status != Z_OK && status != Z_BUF_ERROR) {
        fail(Fault::input_file, name_ + ": corrupt compressed data" +
                                    (z.stream.msg ? std::string(" (") + z.stream.msg + ")" : ""));
      }
      // Header and trailer bytes are consumed without giving output; the loop goes on then, since
      // returning 0 would mean the end.
      if (z.stream.avail_out != before) break;
    }
    return size - z.stream.avail_out;
  }
#endif
  // With 4096 bytes asked for, the first call on a longer plain input returns just 2.
  if (peeked_used_ < peeked_count_) {
    std::size_t given = 0;
    while (peeked_used_ < peeked_count_ && given < size) buffer[given++] = peeked_[peeked_used_++];
    return given;
  }
  return read_raw(buffer, size);
}

}  // namespace common
