#include "common/output/text_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "common/base/failure.hpp"

namespace common {

char* format_fixed(char* first, double value, int precision) {
  // to_chars with a precision rounds exactly as printf does, "-0.000000" and "nan" included.
  auto result = std::to_chars(first, first + format_fixed_capacity, value, std::chars_format::fixed,
                              precision);
  return result.ptr;
}

TextWriter TextWriter::create(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(Fault::output_file, name + ": " + std::strerror(errno));
  return TextWriter(fd, name, true);
}

TextWriter TextWriter::adopt(int fd, std::string name) {
  return TextWriter(fd, std::move(name), true);
}

TextWriter::TextWriter(int fd, std::string name) : TextWriter(fd, std::move(name), false) {}

TextWriter::TextWriter(int fd, std::string name, bool owns, bool in_memory)
    : fd_(fd),
      name_(std::move(name)),
      owns_(owns),
      buffer_(new char[capacity]),
      in_memory_(in_memory) {}

TextWriter::~TextWriter() {
  if (fd_ < 0) return;
  if (!failed_) {
    try {
      drain();
    } catch (const Failure&) {
    }
  }
  if (owns_) ::close(fd_);
}

void TextWriter::fail_with_errno(int error) {
  failed_ = true;
  used_ = 0;
  fail(Fault::output_file, name_ + ": " + std::strerror(error));
}

void TextWriter::write_all(const char* data, std::size_t size) {
  if (in_memory_) {
    collected_.append(data, size);
    return;
  }
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_with_errno(errno);
    }
    done += static_cast<std::size_t>(n);
  }
}

void TextWriter::drain() {
  write_all(buffer_.get(), used_);
  used_ = 0;
}

TextWriter TextWriter::in_memory() {
  return TextWriter(-1, "text in memory", false, true);
}

std::string TextWriter::take_text() {
  drain();
  std::string text = std::move(collected_);
  collected_.clear();
  return text;
}

void TextWriter::put(const char* data, std::size_t size) {
  if (used_ + size > capacity) {
    drain();
    if (size > capacity) {  // larger than the buffer: written straight through
      write_all(data, size);
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, data, size);
  used_ += size;
}

void TextWriter::put_padded(const char* text, const char* end, int width) {
  for (auto i = static_cast<int>(end - text); i < width; ++i) put(" ", 1);
  put(text, static_cast<std::size_t>(end - text));
}

void TextWriter::integer(int value, int width) {
  char text[16];
  put_padded(text, std::to_chars(text, text + sizeof text, value).ptr, width);
}

void TextWriter::fixed_width(double value, int width, int precision) {
  char text[format_fixed_capacity];
  put_padded(text, format_fixed(text, value, precision), width);
}

void TextWriter::flush() {
  if (failed_) fail(Fault::output_file, name_ + ": an earlier write failed");
  drain();
}

void TextWriter::close() {
  flush();
  if (owns_) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      failed_ = true;
      fail(Fault::output_file, name_ + ": " + std::strerror(errno));
    }
  }
}

TextWriter& standard_output() {
  static TextWriter out(STDOUT_FILENO, "standard output");
  return out;
}

}  // namespace common
