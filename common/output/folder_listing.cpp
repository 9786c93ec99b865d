/*
 * Reads a whole folder through its open descriptor and splits paths at their last slash. An
 * entry's type comes from the directory record, or from a stat where the file system gives none.
 * The vector is complete on return, so a caller may remove files while walking it.
 */
#include "common/output/folder_listing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/base/failure.hpp"

namespace common {

std::vector<FolderEntry> list_folder(int fd, const std::string& shown) {
  // Read from the descriptor itself, from its start: one call per buffer, no second descriptor.
  if (::lseek(fd, 0, SEEK_SET) != 0) fail(Fault::output_file, shown + ": " + std::strerror(errno));
  std::vector<FolderEntry> entries;
  alignas(8) char buffer[1 << 14];
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(Fault::output_file, shown + ": " + std::strerror(errno));
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      // Stepped before the checks below, so that skipping a record still moves on to the next.
      at += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      unsigned char type = entry->d_type;
      ino_t inode = entry->d_ino;
      if (type == DT_UNKNOWN) {
        struct stat info;
        // An entry that cannot be looked up, say one removed since it was listed, is left out.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Sockets and devices become DT_FIFO here too.
        type = S_ISREG(info.st_mode)   ? DT_REG
               : S_ISDIR(info.st_mode) ? DT_DIR
               : S_ISLNK(info.st_mode) ? DT_LNK
                                       : DT_FIFO;
        inode = info.st_ino;
      }
      entries.push_back({std::string(name), type, inode});
    }
  }
  return entries;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "/a" gives "/", where substr would give an empty path; "a/b" gives "a".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace common
