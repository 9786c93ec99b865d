// White-space-separated tokens of a file, read in large chunks so that memory stays
// bounded whatever the file's size.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/byte_source.hpp"

namespace common {

class TokenStream {
 public:
  // Opens `path` for reading ("-": standard input; gzip-compressed input is read through);
  // fails with Fault::input_file when it cannot.
  explicit TokenStream(const std::string& path);
  TokenStream(const TokenStream&) = delete;
  TokenStream& operator=(const TokenStream&) = delete;

  // The next token, valid until the following call; false at the end of the input.
  // Separators are the C white-space characters. A token that fills the whole chunk (1 MiB)
  // is cut there and token_cut() is true: the caller refuses it with its context.
  // Fails with Fault::input_file on a read error.
  bool next(std::string_view& token);
  bool token_cut() const { return token_cut_; }

  // Bytes of a regular file not yet consumed, or -1 when the size is unknown (a pipe).
  long long remaining_bytes() const;
  const std::string& path() const { return source_.name(); }

 private:
  std::size_t refill(std::size_t keep_from);

  static constexpr std::size_t chunk = 1 << 20;
  ByteSource source_;
  long long consumed_ = 0;  // bytes read from the descriptor so far
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool token_cut_ = false;
};

}  // namespace common
