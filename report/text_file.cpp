/*
 * Loads a file into memory in one go and hands out views of its lines and cells. The constructor
 * does all the reading and checking, so a TextFile that exists holds complete contents. Both
 * refuse() forms put the path in front of the message, and callers use them for faults they find
 * later.
 */
#include "report/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/base/failure.hpp"

namespace report {
namespace {

// Result files are small; a larger file is not one of them and is not read into memory.
constexpr long long largest_file = 1LL << 30;

// Closes the descriptor when the scope is left, also by an exception. Copying is deleted because
// two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

TextFile::TextFile(std::string path) : path_(std::move(path)) {
  Descriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) refuse(std::strerror(errno));
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) refuse(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) refuse("is a directory, not a file");
  // Only a regular file has a size worth testing here; the read loop repeats the limit for pipes
  // and for files that grow meanwhile.
  if (S_ISREG(info.st_mode) && info.st_size > largest_file)
    refuse("is too large to be a result file (" + std::to_string(info.st_size) + " bytes)");
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any data came, so it is simply repeated.
      if (errno == EINTR) continue;
      refuse(std::strerror(errno));
    }
    if (n == 0) break;
    contents_.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<long long>(contents_.size()) > largest_file)
      refuse("is too large to be a result file");
  }
  if (contents_.find('\0') != std::string::npos)
    refuse("holds a NUL byte: this is not a text file");
}

std::vector<std::string_view> TextFile::lines() const {
  std::vector<std::string_view> lines;
  std::string_view rest = contents_;
  // "a\nb" and "a\nb\n" both give two lines, while "a\n\n" gives "a" and an empty line.
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

void TextFile::refuse(std::size_t line, const std::string& what) const {
  common::fail(common::Fault::input_file, path_ + ":" + std::to_string(line) + ": " + what);
}

void TextFile::refuse(const std::string& what) const {
  common::fail(common::Fault::input_file, path_ + ": " + what);
}

bool path_exists(const std::string& path) {
  struct stat info;
  // Other errors, such as a denied permission, count as existing, so that opening the file reports
  // them.
  return ::stat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::vector<std::string_view> split_fields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  // Empty cells are kept: two separators in a row enclose one, and an empty line gives a single
  // empty cell.
  for (;;) {
    std::size_t end = line.find(separator);
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return fields;
    line.remove_prefix(end + 1);
  }
}

}  // namespace report
