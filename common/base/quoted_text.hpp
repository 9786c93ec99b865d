// How every message quotes text it found in an input: on one line, in single quotes, cut after
// 40 bytes ("..."), printable ASCII as it is and everything else escaped, so that no byte of a
// file (a control, a terminal escape, a bidirectional control, invalid UTF-8) reaches the
// terminal raw.
#pragma once

#include <string>
#include <string_view>

namespace common {

// "'text'": a tab as \t; a backslash, a quote and every byte outside printable ASCII as \xHH.
std::string quoted(std::string_view text);

}  // namespace common
