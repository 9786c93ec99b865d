// The bytes of an input: a file, standard input ("-"), or bytes already in memory, any of them
// possibly gzip-compressed, which is recognised by its first two bytes and read through. A
// compressed input is one gzip member or several one after another (as `cat a.gz b.gz` makes);
// each member's length and CRC are checked when its end is read, and anything after the last
// member that is not another member is refused.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace common {

// How long a named pipe given as a file is waited for a writer: GENECLUST_PIPE_WAIT seconds
// when that is set to a number, else 10.
double pipe_wait_seconds();

class ByteSource {
 public:
  // Opens `path` ("-": standard input) for reading; fails with Fault::input_file naming it
  // and the system's reason, or saying that standard input is closed. A named pipe is read once
  // a program writes to it: one that none opens within pipe_wait_seconds() is refused. A gzip
  // stream is refused with a clear message in a build without zlib.
  explicit ByteSource(const std::string& path);
  // Reads `bytes`, which the caller keeps alive and unchanged; messages call it `name`.
  ByteSource(std::string name, std::string_view bytes);
  ~ByteSource();
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // Reads up to `size` bytes into `buffer` and returns how many were read, 0 only at the end.
  // Fails with Fault::input_file on a read error or a corrupt or truncated compressed stream.
  std::size_t read(char* buffer, std::size_t size);

  // Reads what is left of a compressed input, discarding it, so that every member's length and
  // CRC are checked even when the reader needs none of the bytes after some point; fails as
  // read() does on any damage. A plain input's rest is left unread.
  void verify_rest();

  // Whether the input can be read at any offset, by several threads at once (read_at): an
  // uncompressed regular file or bytes in memory.
  bool positional() const { return raw_positional_ && !inflater_; }
  // Reads up to `size` bytes from `offset` (counted from where the input started) and returns
  // how many were read: fewer only at the end. Only for a positional source; independent of
  // read().
  std::size_t read_at(long long offset, char* buffer, std::size_t size) const;

  // The size in bytes of a positional source, else -1 (a pipe, a compressed input).
  long long size() const { return inflater_ ? -1 : size_; }
  // The most bytes the input can hand out, when that is known: a positional source's size, or
  // for a compressed regular file or compressed bytes in memory the most its compressed size
  // can inflate to; else -1 (a pipe).
  long long most_bytes() const;
  bool compressed() const { return inflater_ != nullptr; }
  // The size in bytes of a compressed regular file or compressed bytes in memory, else -1.
  long long compressed_size() const { return inflater_ && raw_positional_ ? size_ : -1; }
  // How messages name the input: its path, "standard input", or the name given with the bytes.
  const std::string& name() const { return name_; }

 private:
  void detect_compression();
  std::size_t read_raw(char* buffer, std::size_t size);
  std::size_t read_stream(char* buffer, std::size_t size);  // from the descriptor itself
  void wait_for_writer(const std::string& path);
  std::size_t read_raw_at(long long offset, char* buffer, std::size_t size) const;
  std::size_t inflate_into(char* buffer, std::size_t size);
  struct Inflater;

  std::string name_;
  int fd_ = -1;
  bool owns_fd_ = false;
  std::string_view memory_;  // the bytes of an input held in memory
  bool in_memory_ = false;
  bool raw_positional_ = false;  // a regular file or memory, before any decompression
  long long start_ = 0;          // offset of the input's first byte in the file (standard input may
                                 // arrive part-way through a file)
  long long position_ = 0;       // bytes of a positional source handed out by read()
  long long size_ = -1;          // of a positional source's own bytes, compressed or not
  // Bytes of a stream read ahead to recognise the format, handed out before anything else.
  char peeked_[2] = {};
  std::size_t peeked_count_ = 0;
  std::size_t peeked_used_ = 0;
  std::unique_ptr<Inflater> inflater_;
};

}  // namespace common
