// The bytes of an input: a file, standard input ("-"), or either of them gzip-compressed,
// which is recognised by its first two bytes and read through transparently.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace common {

class ByteSource {
 public:
  // Opens `path` ("-": standard input) for reading; fails with Fault::input_file naming it
  // and the system's reason. A gzip stream is refused with a clear message in a build
  // without zlib.
  explicit ByteSource(const std::string& path);
  ~ByteSource();
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // Reads up to `size` bytes into `buffer` and returns how many were read, 0 only at the end.
  // Fails with Fault::input_file on a read error or a corrupt compressed stream.
  std::size_t read(char* buffer, std::size_t size);

  // The size in bytes of an uncompressed regular file, else -1 (a pipe, a compressed input).
  long long size() const { return size_; }
  bool compressed() const { return inflater_ != nullptr; }
  // How messages name the input: its path, or "standard input".
  const std::string& name() const { return name_; }

 private:
  std::size_t read_raw(char* buffer, std::size_t size);
  struct Inflater;

  std::string name_;
  int fd_ = -1;
  bool owns_fd_ = false;
  long long size_ = -1;
  // Bytes read ahead to recognise the format, handed out before anything else.
  char peeked_[2] = {};
  std::size_t peeked_count_ = 0;
  std::size_t peeked_used_ = 0;
  std::unique_ptr<Inflater> inflater_;
};

}  // namespace common
