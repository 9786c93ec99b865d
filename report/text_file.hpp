// A small text file read whole, with the file and line numbers that error messages need.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

class TextFile {
 public:
  // Reads all of `path`; fails with Fault::input_file "PATH: reason" when it is missing,
  // unreadable, not a regular file or holds a NUL byte (not text).
  explicit TextFile(std::string path);

  const std::string& path() const { return path_; }
  const std::string& contents() const { return contents_; }
  // The lines, split at '\n' with a '\r' before it dropped; a final line end does not
  // start another line. The views point into contents().
  std::vector<std::string_view> lines() const;

  // Fail with Fault::input_file: "PATH:LINE: what" (lines counted from 1) or "PATH: what".
  [[noreturn]] void refuse(std::size_t line, const std::string& what) const;
  [[noreturn]] void refuse(const std::string& what) const;

 private:
  std::string path_;
  std::string contents_;
};

// Whether `path` names anything (a missing optional file is not an error).
bool path_exists(const std::string& path);

// The cells of `line` between each `separator`.
std::vector<std::string_view> split_fields(std::string_view line, char separator);

}  // namespace report
