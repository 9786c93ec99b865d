// Each fuzz input as a file that lives in memory (memfd): the programs open it by path as they
// open any file, with no file system work per input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class MemoryInput {
 public:
  MemoryInput();
  ~MemoryInput();
  MemoryInput(const MemoryInput&) = delete;
  MemoryInput& operator=(const MemoryInput&) = delete;

  // Makes the file hold exactly these bytes and returns its path, /proc/<pid>/fd/<fd>, which
  // child processes can open too.
  const std::string& hold(const std::uint8_t* data, std::size_t size);
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace fuzz
