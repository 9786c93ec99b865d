#include "geneclust/run_clock.hpp"

#include <time.h>

namespace geneclust {

Stamp take_stamp() {
  // A monotonic clock: the elapsed time must not jump when the system clock is set.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return Stamp{static_cast<std::int64_t>(now.tv_sec), static_cast<int>(now.tv_nsec / 1000000)};
}

int elapsed_milliseconds(Stamp first, Stamp second) {
  const double seconds = static_cast<double>(second.seconds - first.seconds);
  const double millis = static_cast<double>(second.milliseconds - first.milliseconds);
  return static_cast<int>(seconds * 1000.0 + millis);
}

}  // namespace geneclust
