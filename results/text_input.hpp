// A small text input read whole (a result file, a run record, a names file), with the file and
// line numbers that error messages need.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace results {

class TextInput {
 public:
  // Reads the regular file `path` whole: a result file, which is never a pipe or a device.
  // Fails with Fault::input_file "PATH: reason" when it is missing, unreadable, not a regular
  // file, too large for a result file, or holds a NUL byte (not text).
  static TextInput result_file(const std::string& path);
  // Reads `path` whole as any input is read: "-" is standard input, a pipe is read to its end,
  // gzip-compressed text is read through. Fails as result_file does, but for the kind of file.
  static TextInput any_input(const std::string& path);
  // Text already in memory; messages call it `name`.
  TextInput(std::string name, std::string text);

  // How messages name the input: its path, or "standard input".
  const std::string& path() const { return path_; }
  const std::string& contents() const { return contents_; }
  // The lines, split at '\n' with a '\r' before it dropped, and a UTF-8 byte order mark at the
  // start dropped; a final line end does not start another line. The views point into
  // contents().
  std::vector<std::string_view> lines() const;

  // Fail with Fault::input_file: "PATH:LINE: what" (lines counted from 1) or "PATH: what".
  [[noreturn]] void refuse(std::size_t line, const std::string& what) const;
  [[noreturn]] void refuse(const std::string& what) const;

 private:
  void check_text() const;

  std::string path_;
  std::string contents_;
};

// Fails with Fault::input_file when `path` names something other than a regular file (a named
// pipe, a device, a folder), which no result file is; a missing file is left to its reader.
void check_result_file(const std::string& path);

// Whether `path` names anything (a missing optional file is not an error).
bool path_exists(const std::string& path);

// The cells of `line` between each `separator`.
std::vector<std::string_view> split_fields(std::string_view line, char separator);

// `text` without the blanks (spaces and tabs) at either end.
std::string_view trim_blanks(std::string_view text);

}  // namespace results
