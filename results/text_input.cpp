/*
 * Loads a text input whole into memory, hands out its lines and fields, and reports faults by name
 * and line. Both loaders, one reading a descriptor and the other a common::ByteSource, end in the
 * constructor, which checks the text before anyone can use it. The lines and fields are views that
 * own nothing, so the text they were cut from must outlive them and stay in place.
 */
#include "results/text_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/base/descriptor.hpp"
#include "common/base/failure.hpp"
#include "common/table/byte_source.hpp"

namespace results {
namespace {

// Result files, run records and names files are small; a larger input is not one of them and
// is not read into memory.
constexpr std::size_t largest_text = std::size_t{1} << 30;

[[noreturn]] void refuse_input(const std::string& path, const std::string& what) {
  common::fail(common::Fault::input_file, path + ": " + what);
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a named pipe, not a result file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a result file";
  return "is not a regular file";
}

using common::Descriptor;

}  // namespace

TextInput::TextInput(std::string name, std::string text)
    : path_(std::move(name)), contents_(std::move(text)) {
  check_text();
}

TextInput TextInput::result_file(const std::string& path) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer; it is refused instead.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) refuse_input(path, std::strerror(errno));
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) refuse_input(path, std::strerror(errno));
  // The open descriptor is examined rather than the path, so the file that passes this test is the
  // very one read below.
  if (!S_ISREG(info.st_mode)) refuse_input(path, kind_of(info.st_mode));
  if (static_cast<unsigned long long>(info.st_size) > largest_text)
    refuse_input(path,
                 "is too large to be a result file (" + std::to_string(info.st_size) + " bytes)");
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      // A signal can interrupt a read before any byte arrives; that is no failure, so the read is
      // tried again.
      if (errno == EINTR) continue;
      refuse_input(path, std::strerror(errno));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // The file may grow after fstat, so the limit is applied again to the bytes really read.
    if (text.size() > largest_text) refuse_input(path, "is too large to be a result file");
  }
  return TextInput(path, std::move(text));
}

TextInput TextInput::any_input(const std::string& path) {
  common::ByteSource source(path);
  std::string text;
  char buffer[1 << 16];
  while (const std::size_t n = source.read(buffer, sizeof buffer)) {
    text.append(buffer, n);
    // The limit counts the text as delivered, so gzip input is measured unpacked, whatever its
    // size on disk.
    if (text.size() > largest_text) refuse_input(source.name(), "is too large to be read whole");
  }
  return TextInput(source.name(), std::move(text));
}

void TextInput::check_text() const {
  if (contents_.find('\0') != std::string::npos)
    refuse("holds a NUL byte: this is not a text file");
}

std::vector<std::string_view> TextInput::lines() const {
  std::vector<std::string_view> lines;
  std::string_view rest = contents_;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  // "a\r\n\nb\n" gives "a", "" and "b": the blank line is kept, so index + 1 is the line number
  // refuse() expects. An empty text gives no lines.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

void TextInput::refuse(std::size_t line, const std::string& what) const {
  common::fail(common::Fault::input_file, path_ + ":" + std::to_string(line) + ": " + what);
}

void TextInput::refuse(const std::string& what) const {
  refuse_input(path_, what);
}

void check_result_file(const std::string& path) {
  struct stat info;
  // A path that stat cannot examine passes here without a word; stat follows symbolic links, so a
  // link to a regular file passes too.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    refuse_input(path, kind_of(info.st_mode));
}

bool path_exists(const std::string& path) {
  struct stat info;
  // ENOTDIR means that a folder within the path is really a file, so nothing is there. Other
  // errors, such as a denied permission, count as existing, so that an unreadable file is not
  // mistaken for an absent one.
  return ::stat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

std::vector<std::string_view> split_fields(std::string_view line, char separator) {
  // "a,,b" split at ',' gives "a", "" and "b". An empty line gives one empty field, so the result
  // is never empty.
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = line.find(separator);
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return fields;
    line.remove_prefix(end + 1);
  }
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace results
