// The lines of a fold file and the end line that proves them whole.
//
// A fold file is lines of at most max_fold_line_bytes bytes, each ended by '\n', closed by the
// end line "end\tLINES\tSHA256": the number of lines before it and the SHA-256 of every byte
// before it. A file cut anywhere (even at a line end), a line added, lost or doubled, or any
// byte changed no longer matches its end line, and is refused rather than merged.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/checksum/sha256.hpp"
#include "common/output/text_writer.hpp"
#include "common/table/byte_source.hpp"

namespace crossval {

inline constexpr std::size_t max_fold_line_bytes = 4096;

// Writes `body` (whole lines) and the end line that closes it.
void write_with_end_line(common::TextWriter& out, std::string_view body);

// Reads the lines of a fold file one at a time, holding one buffer of input. A refusal is a
// value, not an exception, so that a fuzzer can try many damaged files quickly.
class FoldLineReader {
 public:
  // `shown` names the file in messages.
  FoldLineReader(common::ByteSource& source, std::string shown);

  // The next line before the end line, without its '\n'; false at the end line, or when the
  // file is refused: a line longer than max_fold_line_bytes, a file that ends inside a line or
  // before its end line (then fault() says so). The view lasts until the next call.
  bool next(std::string_view& line);

  // After next() gave false at the end line: whether the end line counts and hashes exactly the
  // lines before it and nothing follows it (else fault() says what is wrong).
  bool end_matches();

  // The number of the line last given (from 1).
  int line_number() const { return lines_; }
  // Why the file is refused, "SHOWN:LINE: what"; empty while it is not.
  const std::string& fault() const { return fault_; }
  // Refuses the file at the current line with `what`; returns false.
  bool refuse(const std::string& what);

 private:
  // Moves the unread bytes to the front and reads more after them; false at the end.
  bool fill();

  static constexpr std::size_t most_buffer_bytes = 4 * max_fold_line_bytes;
  common::ByteSource& source_;
  std::string shown_;
  std::size_t buffer_bytes_;  // the whole of a small file, else room for the longest line
  std::unique_ptr<char[]> held_;
  char* buffer_;  // small_ for a small file, else held_
  char small_[512];
  std::size_t start_ = 0, end_ = 0;  // the unread bytes of buffer_
  std::string end_line_;
  std::string fault_;
  int lines_ = 0;
  common::Sha256 hash_;
};

}  // namespace crossval
