// Line-by-line reading of a text input, with the line numbers that error messages need.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/byte_source.hpp"

namespace sampletable {

// The longest line read, without its line end. Real tables stay far below it (a line of a
// million values is about 10 MiB); past it a file is refused rather than held in memory.
inline constexpr std::size_t max_line_bytes = std::size_t{256} << 20;

class LineReader {
 public:
  // Opens `path` for reading ("-" is standard input; gzip-compressed input is read through);
  // fails with Fault::input_file naming the file and the system's reason when it cannot.
  explicit LineReader(const std::string& path);
  // Reads the lines of `text`, which must outlive the reader; `name` names it in messages.
  LineReader(std::string name, std::string_view text);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next line into `line` without its line end ("\n" or "\r\n"); a UTF-8 byte
  // order mark before the first line is dropped. Returns false at the end of the input.
  // Fails with Fault::input_file on a read error, a NUL byte (a binary file) or a line
  // longer than max_line_bytes, and with Fault::allocation when the line does not fit in
  // memory: neither is ever taken for the end of the input.
  bool next(std::string& line);

  int line_number() const { return line_number_; }  // of the line last returned, from 1
  // The most bytes the input can hold (common::ByteSource::most_bytes), or -1 when unknown.
  long long most_bytes() const;
  const std::string& path() const { return path_; }

  // Fails with Fault::input_file: "PATH:LINE: what", LINE the line last returned.
  [[noreturn]] void refuse(const std::string& what) const;

 private:
  bool refill();  // true when more bytes are in window_
  void append(std::string& line, std::string_view piece);
  [[noreturn]] void refuse_long_line() const;

  std::string path_;
  std::unique_ptr<common::ByteSource> source_;  // null when reading from memory
  std::vector<char> buffer_;
  std::string_view window_;  // the bytes read and not yet handed out
  int line_number_ = 0;
};

}  // namespace sampletable
