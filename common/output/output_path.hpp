// What may stand where a program writes: an output is created as a new regular file, so
// nothing else (a link, a pipe, a device, a folder) may be at its name, and it must not be a
// file the same run reads.
#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string>

namespace common {

// A file by device and inode: the same file under any of its names.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// An input of the run and how messages name it.
struct ReadFile {
  std::string role;  // "the input", "the matrix", "the label file", ...
  std::string path;  // "-" for standard input
};

// The file behind `path` ("-": standard input), or nullopt when there is none.
std::optional<FileIdentity> identity_of(const std::string& path);

// "a symbolic link", "a named pipe", "a device", "a folder", "a socket" or "not a regular file".
const char* kind_of_file(mode_t mode);

// Fails with Fault::output_file when `path` holds anything but a regular file, or is the same
// file as one of `inputs`; nothing there is fine. `what` says what would be written there ("the
// table", "the page"). Each message names the paths involved.
// `hint`, when given, ends the message about what stands there.
void check_output_path(const std::string& path, const std::string& what,
                       std::span<const ReadFile> inputs, const std::string& hint = {});

// How messages name an input: its path, or "(standard input)" for "-".
std::string shown_input(const ReadFile& input);

}  // namespace common
