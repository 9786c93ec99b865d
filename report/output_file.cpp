/*
 * Stages the contents in a new file and puts it in place with a rename, so the target path is not
 * touched until everything has been written. Creating, writing, closing and renaming run in that
 * order, and a failure after creation removes the staged file before the error is raised.
 */
#include "report/output_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/base/failure.hpp"

namespace report {
namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& what, int error) {
  common::fail(common::Fault::output_file, path + ": " + what + ": " + std::strerror(error));
}

// Creates a file of a name no other file has, beside `path`; returns its descriptor.
int create_beside(const std::string& path, std::string& staged) {
  const std::string stem = path + ".partial-" + std::to_string(static_cast<long>(::getpid()));
  // Tries at most 100 names: the stem, then stem-1 to stem-99. An error other than EEXIST ends the
  // search at once.
  for (int attempt = 0;; ++attempt) {
    staged = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt == 99) refuse(path, "cannot be created", errno);
  }
}

bool write_all(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t n = ::write(fd, contents.data(), contents.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the bytes; the rest goes round again.
    contents.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void write_whole_file(const std::string& path, std::string_view contents) {
  std::string staged;
  const int fd = create_beside(path, staged);
  const bool written = write_all(fd, contents);
  // Saved at once, since close and unlink may change errno.
  int error = errno;
  const bool closed = ::close(fd) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed) {
    ::unlink(staged.c_str());
    refuse(path, "cannot be written", error);
  }
  if (std::rename(staged.c_str(), path.c_str()) != 0) {
    error = errno;
    ::unlink(staged.c_str());
    refuse(path, "cannot be put in place", error);
  }
}

}  // namespace report
