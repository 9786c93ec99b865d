// The lines of a fold file and the end line that proves them whole.
//
// A fold file is lines of at most max_fold_line_bytes bytes, each ended by '\n', closed by the
// end line "end\tLINES\tSHA256": the number of lines before it and the SHA-256 of every byte
// before it. A file cut anywhere (even at a line end), a line added, lost or doubled, or any
// byte changed no longer matches its end line, and is refused rather than merged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/checksum/sha256.hpp"
#include "common/output/text_writer.hpp"
#include "common/table/byte_source.hpp"

namespace crossval {

inline constexpr std::size_t max_fold_line_bytes = 4096;

// Writes `body` (whole lines) and the end line that closes it.
void write_with_end_line(common::TextWriter& out, std::string_view body);

// Reads the lines of a fold file one at a time, holding one buffer of input and one line.
class FoldLineReader {
 public:
  // `shown` names the file in messages.
  FoldLineReader(common::ByteSource& source, std::string shown);

  // The next line before the end line, without its '\n'; false at the end line. Fails with
  // Fault::input_file on a line longer than max_fold_line_bytes, a file that ends inside a line
  // or before its end line. The view lasts until the next call.
  bool next(std::string_view& line);

  // After next() gave false: fails unless the end line counts and hashes exactly the lines
  // before it and nothing follows it.
  void check_end();

  // The number of the line last given (from 1).
  int line_number() const { return lines_; }
  // Fails with Fault::input_file, "SHOWN:LINE: what".
  [[noreturn]] void refuse(const std::string& what) const;

 private:
  bool fill();

  common::ByteSource& source_;
  std::string shown_;
  std::string buffer_;
  std::size_t start_ = 0;  // of the unread bytes in buffer_
  std::string line_;
  std::string end_line_;
  int lines_ = 0;
  common::Sha256 hash_;
};

}  // namespace crossval
