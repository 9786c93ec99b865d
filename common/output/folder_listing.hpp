// The entries of a folder, each with its type and inode, read in one pass.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace common {

struct FolderEntry {
  std::string name;
  unsigned char type = 0;  // DT_REG, DT_DIR, DT_LNK, ... (never DT_UNKNOWN)
  ino_t inode = 0;
};

// Every entry of the folder open at `fd` but "." and ".."; fails with Fault::output_file naming
// the folder as `shown` when it cannot be read.
std::vector<FolderEntry> list_folder(int fd, const std::string& shown);

// The folder of `path` as a path: "." for a bare name, "/" for a name in the root.
std::string folder_of(const std::string& path);

// The last component of `path`.
std::string base_name(const std::string& path);

}  // namespace common
