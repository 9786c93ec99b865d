#include "sampletable/line_reader.hpp"

#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/failure.hpp"

namespace sampletable {

LineReader::LineReader(const std::string& path) : path_(path) {
  if (path == "-") {
    file_ = stdin;
    path_ = "standard input";
    return;
  }
  file_ = std::fopen(path.c_str(), "r");
  if (!file_) common::fail(common::Fault::input_file, path + ": " + std::strerror(errno));
  owns_ = true;
}

LineReader::~LineReader() {
  std::free(buffer_);
  if (owns_) std::fclose(file_);
}

bool LineReader::next(std::string& line) {
  errno = 0;
  ssize_t length = ::getline(&buffer_, &capacity_, file_);
  if (length < 0) {
    if (std::ferror(file_))
      common::fail(common::Fault::input_file, path_ + ": read error after line " +
                                                  std::to_string(line_number_) + ": " +
                                                  std::strerror(errno));
    return false;
  }
  ++line_number_;
  auto size = static_cast<std::size_t>(length);
  if (std::memchr(buffer_, '\0', size)) refuse("a NUL byte: this is not a text file");
  if (size > 0 && buffer_[size - 1] == '\n') --size;
  if (size > 0 && buffer_[size - 1] == '\r') --size;
  std::size_t start = 0;
  if (line_number_ == 1 && size >= 3 && std::memcmp(buffer_, "\xEF\xBB\xBF", 3) == 0) start = 3;
  line.assign(buffer_ + start, size - start);
  return true;
}

void LineReader::refuse(const std::string& what) const {
  common::fail(common::Fault::input_file, path_ + ":" + std::to_string(line_number_) + ": " + what);
}

}  // namespace sampletable
