/*
 * Rewrites one memory file for each input, so its path stays the same from constructor to
 * destructor.
 */
#include "fuzz/memory_input.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include "fuzz/workspace.hpp"

namespace fuzz {

MemoryInput::MemoryInput() {
  fd_ = ::memfd_create("fuzz-input", 0);
  if (fd_ < 0) give_up("memfd_create");
  // A child process would resolve /proc/self to itself, hence the pid.
  path_ = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd_);
}

MemoryInput::~MemoryInput() {
  ::close(fd_);
}

const std::string& MemoryInput::hold(const std::uint8_t* data, std::size_t size) {
  // Without this, a shorter input would keep the tail of a longer one before it.
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) give_up("ftruncate");
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) give_up("pwrite");
    done += static_cast<std::size_t>(n);
  }
  return path_;
}

}  // namespace fuzz
