// The version every program and package of this project reports. This line is the one place
// it is written: the build reads it from here for the packages' metadata.
#pragma once

namespace common {

inline constexpr const char version[] = "0.1.0";

}  // namespace common
