// Wall-clock stamps in whole seconds and milliseconds, and the elapsed time between two.
#pragma once

#include <cstdint>

namespace geneclust {

struct Stamp {
  std::int64_t seconds = 0;
  int milliseconds = 0;  // 0 to 999
};

Stamp take_stamp();

// (seconds difference) * 1000.0 + (milliseconds difference), truncated toward zero;
// the milliseconds difference may be negative and is not wrapped.
int elapsed_milliseconds(Stamp first, Stamp second);

}  // namespace geneclust
