#include "common/base/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace common {
namespace {

bool input_closed = false;

}  // namespace

void guard_standard_streams() {
  // Once per process: the program never closes them itself.
  static bool guarded = false;
  if (guarded) return;
  guarded = true;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: this one, as the lower ones are open by now.
    const int held = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY));
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
    if (fd == STDIN_FILENO) input_closed = true;
  }
}

bool standard_input_closed() {
  return input_closed;
}

}  // namespace common
