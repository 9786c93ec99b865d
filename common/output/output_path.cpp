/*
 * Checks an output name before anything is written there. The name itself is examined without
 * following a link, while inputs are followed to the file they lead to; the two are then compared
 * by device and inode, so an input is recognised under another path or a hard link.
 */
#include "common/output/output_path.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/base/failure.hpp"

namespace common {

std::optional<FileIdentity> identity_of(const std::string& path) {
  struct stat info;
  const int found = path == "-" ? ::fstat(STDIN_FILENO, &info) : ::stat(path.c_str(), &info);
  if (found != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

const char* kind_of_file(mode_t mode) {
  // Reached only with a mode from lstat, since stat reports a link's target.
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string shown_input(const ReadFile& input) {
  return input.path == "-" ? std::string("(standard input)") : input.path;
}

void check_output_path(const std::string& path, const std::string& what,
                       std::span<const ReadFile> inputs, const std::string& hint) {
  struct stat info;
  // lstat, so that a link is refused even when its target is missing or a regular file.
  if (::lstat(path.c_str(), &info) != 0) {
    // Nothing there (the file's creation says what is wrong with its folder).
    if (errno == ENOENT || errno == ENOTDIR) return;
    fail(Fault::output_file, path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode))
    fail(Fault::output_file, path + ": is " + kind_of_file(info.st_mode) +
                                 ", not a regular file, so " + what +
                                 " is not written there: remove it or choose another name" + hint);
  for (const ReadFile& input : inputs) {
    const std::optional<FileIdentity> read = identity_of(input.path);
    // Inode numbers repeat across file systems, so the device must match too. An input that cannot
    // be looked up is passed over.
    if (read && read->device == info.st_dev && read->inode == info.st_ino)
      fail(Fault::output_file, path + ": is " + input.role + " " + shown_input(input) + ", which " +
                                   what + " would replace: choose another name");
  }
}

}  // namespace common
