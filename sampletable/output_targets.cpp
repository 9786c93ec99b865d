#include "sampletable/output_targets.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/base/failure.hpp"

namespace sampletable {
namespace {

const char* kind_of(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Where an output lands: the file there, or, when there is none yet, its name in its folder.
struct Place {
  bool known = false;
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // in the folder (device, inode) when the file does not exist
};

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

Place place_of(const std::string& path) {
  Place place;
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0) {
    place = {true, true, info.st_dev, info.st_ino, {}};
  } else if (errno == ENOENT && ::stat(folder_of(path).c_str(), &info) == 0) {
    const std::size_t slash = path.find_last_of('/');
    place = {true, false, info.st_dev, info.st_ino,
             slash == std::string::npos ? path : path.substr(slash + 1)};
  }
  return place;
}

bool same_place(const Place& a, const Place& b) {
  return a.known && b.known && a.exists == b.exists && a.device == b.device && a.inode == b.inode &&
         a.name == b.name;
}

void check_one(const std::string& path, const char* what, bool table,
               const std::vector<NamedInput>& inputs) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    common::fail(common::Fault::output_file, path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode))
    common::fail(common::Fault::output_file,
                 path + ": is " + kind_of(info.st_mode) + ", not a regular file, so " + what +
                     " is not written there: remove it or choose another name" +
                     (table ? " (-o - writes the table to standard output)" : ""));
  for (const NamedInput& input : inputs) {
    struct stat read;
    const int found =
        input.path == "-" ? ::fstat(STDIN_FILENO, &read) : ::stat(input.path.c_str(), &read);
    if (found == 0 && read.st_dev == info.st_dev && read.st_ino == info.st_ino)
      common::fail(common::Fault::output_file,
                   path + ": is " + input.role + " " +
                       (input.path == "-" ? std::string("(standard input)") : input.path) +
                       ", which " + what + " would replace: choose another name");
  }
}

}  // namespace

void check_output_targets(const OutputTargets& outputs, const std::vector<NamedInput>& inputs) {
  if (outputs.table) check_one(*outputs.table, "the table", true, inputs);
  if (outputs.names) check_one(*outputs.names, "the names file", false, inputs);
  if (outputs.table && outputs.names &&
      (*outputs.table == *outputs.names ||
       same_place(place_of(*outputs.table), place_of(*outputs.names))))
    common::fail(common::Fault::usage_error,
                 "the table and the names file must be different files (" + *outputs.table +
                     " and " + *outputs.names + " are one)");
}

}  // namespace sampletable
