// White-space-separated tokens of an input ("-": standard input; gzip-compressed input is read
// through), one after another, read a window at a time so that memory stays bounded whatever
// the input's size. A token longer than max_token_bytes (common/table/text_scan.hpp) comes cut
// after max_token_bytes + 1 bytes and is the last, for the caller to refuse.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/table/byte_source.hpp"
#include "common/table/text_windows.hpp"

namespace common {

class TokenStream {
 public:
  // Opens `path`; fails with Fault::input_file when it cannot.
  explicit TokenStream(const std::string& path);
  TokenStream(const TokenStream&) = delete;
  TokenStream& operator=(const TokenStream&) = delete;

  // The next token, valid until the following call; false at the end of the input. Separators
  // are the C white-space characters. Fails with Fault::input_file on a read error.
  bool next(std::string_view& token) { return text_.next_token(token); }

  const std::string& path() const { return source_.name(); }

 private:
  ByteSource source_;
  TextWindows text_;
};

}  // namespace common
