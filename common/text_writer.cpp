/*
 * Collects text in a fixed buffer and hands it to a file descriptor with write(2). Numbers are
 * formatted into a small local array and go through put(), which calls drain() when the buffer
 * cannot take more. A failed write sets failed_, so a later flush() or close() throws again. Call
 * one of these to learn of errors, since the destructor swallows them.
 */
#include "text_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "failure.hpp"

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

TextWriter::TextWriter(int fd, std::string name) : TextWriter(fd, std::move(name), false) {}

TextWriter::TextWriter(int fd, std::string name, bool owns)
    : fd_(fd), name_(std::move(name)), owns_(owns), buffer_(new char[capacity]) {}

TextWriter::TextWriter(TextWriter&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      owns_(other.owns_),
      failed_(other.failed_),
      buffer_(std::move(other.buffer_)),
      used_(other.used_) {
  // With fd_ at -1 the moved-from writer's destructor returns at once, so the descriptor is
  // neither drained nor closed twice.
  other.fd_ = -1;
  other.owns_ = false;
  other.used_ = 0;
}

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
  // Part of the buffer may already be written, so it is dropped rather than sent again.
  used_ = 0;
  fail(Fault::output_file, name_ + ": " + std::strerror(error));
}

void TextWriter::drain() {
  std::size_t done = 0;
  // write() may take fewer bytes than asked: if 60 of 100 go out, the next call starts at offset
  // 60 with 40 left.
  while (done < used_) {
    ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_with_errno(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  used_ = 0;
}

void TextWriter::put(const char* data, std::size_t size) {
  // An exact fit stays buffered. Draining first keeps the output in order when a large block then
  // bypasses the buffer.
  if (used_ + size > capacity) {
    drain();
    if (size > capacity) {
      // Larger than the buffer: write straight through.
      std::size_t done = 0;
      while (done < size) {
        ssize_t n = ::write(fd_, data + done, size - done);
        if (n < 0) {
          if (errno == EINTR) continue;
          fail_with_errno(errno);
        }
        done += static_cast<std::size_t>(n);
      }
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, data, size);
  used_ += size;
}

void TextWriter::integer(int value) {
  char text[16];
  auto result = std::to_chars(text, text + sizeof text, value);
  put(text, static_cast<std::size_t>(result.ptr - text));
}

void TextWriter::integer(int value, int width) {
  char text[16];
  auto result = std::to_chars(text, text + sizeof text, value);
  auto size = static_cast<int>(result.ptr - text);
  // Pads on the left: -42 at width 5 gets two spaces. Longer text is never cut.
  for (int i = size; i < width; ++i) put(" ", 1);
  put(text, static_cast<std::size_t>(size));
}

void TextWriter::fixed(double value, int precision) {
  char text[format_fixed_capacity];
  char* end = format_fixed(text, value, precision);
  put(text, static_cast<std::size_t>(end - text));
}

void TextWriter::fixed(double value, int width, int precision) {
  char text[format_fixed_capacity];
  char* end = format_fixed(text, value, precision);
  auto size = static_cast<int>(end - text);
  for (int i = size; i < width; ++i) put(" ", 1);
  put(text, static_cast<std::size_t>(size));
}

void TextWriter::flush() {
  // The buffer is empty after a failure, so drain() alone would appear to succeed.
  if (failed_) fail(Fault::output_file, name_ + ": an earlier write failed");
  drain();
}

void TextWriter::close() {
  flush();
  if (owns_) {
    int fd = fd_;
    // Cleared before closing so that the destructor does not close the descriptor again, even when
    // this throws.
    fd_ = -1;
    if (::close(fd) != 0) {
      failed_ = true;
      fail(Fault::output_file, name_ + ": " + std::strerror(errno));
    }
  }
}

TextWriter& standard_output() {
  // Built on first use and not owned: at exit the remaining text is drained but the descriptor
  // stays open.
  static TextWriter out(STDOUT_FILENO, "standard output");
  return out;
}

}  // namespace common
