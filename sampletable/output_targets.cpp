/*
 * Compares the paths of a conversion's outputs by device and inode, so that two spellings of one
 * file are recognised. Each path goes first to common::check_output_path together with the inputs;
 * only then are the two outputs turned into Place values and compared with each other. A path with
 * no file yet has no inode of its own, so its folder's inode and its last component stand for it.
 */
#include "sampletable/output_targets.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/base/failure.hpp"

namespace sampletable {
namespace {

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
  // "/a" gives "/", since cutting at the slash would leave an empty path.
  return slash == 0 ? "/" : path.substr(0, slash);
}

Place place_of(const std::string& path) {
  Place place;
  struct stat info;
  // lstat does not follow a symbolic link, so a link is identified by its own inode.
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
  // Two unknown places do not count as the same.
  return a.known && b.known && a.exists == b.exists && a.device == b.device && a.inode == b.inode &&
         a.name == b.name;
}

}  // namespace

void check_output_targets(const OutputTargets& outputs, const std::vector<NamedInput>& inputs) {
  if (outputs.table)
    common::check_output_path(*outputs.table, "the table", inputs,
                              " (-o - writes the table to standard output)");
  if (outputs.names) common::check_output_path(*outputs.names, "the names file", inputs);
  // The text comparison catches equal paths even when place_of knows neither, as in a folder that
  // does not exist.
  if (outputs.table && outputs.names &&
      (*outputs.table == *outputs.names ||
       same_place(place_of(*outputs.table), place_of(*outputs.names))))
    common::fail(common::Fault::usage_error,
                 "the table and the names file must be different files (" + *outputs.table +
                     " and " + *outputs.names + " are one)");
}

}  // namespace sampletable
