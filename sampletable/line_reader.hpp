// Line-by-line reading of a text file, with the line numbers that error messages need.
#pragma once

#include <cstdio>
#include <string>

namespace sampletable {

class LineReader {
 public:
  // Opens `path` for reading ("-" is standard input); fails with Fault::input_file naming
  // the file and the system's reason when it cannot.
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next line into `line` without its line end ("\n" or "\r\n"); a UTF-8 byte
  // order mark before the first line is dropped. Returns false at the end of the file.
  // Fails with Fault::input_file on a read error or a NUL byte (a binary file).
  bool next(std::string& line);

  int line_number() const { return line_number_; }  // of the line last returned, from 1
  const std::string& path() const { return path_; }

  // Fails with Fault::input_file: "PATH:LINE: what", LINE the line last returned.
  [[noreturn]] void refuse(const std::string& what) const;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool owns_ = false;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  int line_number_ = 0;
};

}  // namespace sampletable
