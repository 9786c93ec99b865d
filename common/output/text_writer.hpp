// Buffered text output with every write checked, formatting numbers byte for byte as
// printf's "%d", "%*d" and "%.*f" do.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace common {

// Formats `value` as printf("%.*f", precision, value) does; returns the end of the text.
// `first` must have room for format_fixed_capacity characters.
inline constexpr std::size_t format_fixed_capacity = 400;
char* format_fixed(char* first, double value, int precision);

class TextWriter {
 public:
  // Creates or truncates `name` (mode "w"); fails with Fault::output_file.
  static TextWriter create(const std::string& name);
  // Writes to `fd`, which it owns and closes; `name` is how failures name the file.
  static TextWriter adopt(int fd, std::string name);
  // Writes to a descriptor it does not own (standard output).
  TextWriter(int fd, std::string name);
  // Collects the text in memory instead, for take_text(): pieces of a file formatted apart
  // (on several threads, say) and then written in order.
  static TextWriter in_memory();
  // Neither copied nor moved: create() hands its result out without a move.
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  // A file still open here is being abandoned by a stop: what is buffered is flushed
  // without further checks and the descriptor closed.
  ~TextWriter();

  void text(std::string_view s) { put(s.data(), s.size()); }
  void integer(int value, int width = 0);  // "%*d"; "%d" is width 0
  void fixed(double value, int precision = 6) { fixed_width(value, 0, precision); }  // "%.*f"
  void fixed_width(double value, int width, int precision);                          // "%*.*f"

  // The text collected by an in_memory writer so far; the writer starts empty again.
  std::string take_text();

  void flush();  // fails with Fault::output_file
  void close();  // flush and close; fails with Fault::output_file
  bool failed() const { return failed_; }

 private:
  TextWriter(int fd, std::string name, bool owns, bool in_memory = false);
  // Inline while the text fits in the buffer, so a short constant text is a plain store.
  void put(const char* data, std::size_t size) {
    if (used_ + size > capacity) return put_past_buffer(data, size);
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
  }
  void put_past_buffer(const char* data, std::size_t size);
  // Puts [text, end) right-aligned in `width` characters, as printf pads a field.
  void put_padded(const char* text, const char* end, int width);
  void write_all(const char* data, std::size_t size);  // straight to the descriptor
  void drain();
  [[noreturn]] void fail_with_errno(int error);

  static constexpr std::size_t capacity = 1 << 16;
  int fd_;
  std::string name_;
  bool owns_;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool in_memory_ = false;
  std::string collected_;  // what an in_memory writer has drained
};

// The process's standard output as a checked writer.
TextWriter& standard_output();

}  // namespace common
