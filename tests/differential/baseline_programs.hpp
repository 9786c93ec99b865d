// The baseline programs, at the paths the build put them (cmake/baseline.cmake).
#pragma once

namespace differential {

inline const char* baseline_geneclust() {
  return BASELINE_GENECLUST_PATH;
}
inline const char* baseline_looeval() {
  return BASELINE_LOOEVAL_PATH;
}

}  // namespace differential
