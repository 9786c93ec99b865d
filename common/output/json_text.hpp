// The two JSON values a run record needs written by hand: strings and numbers.
#pragma once

#include <string>
#include <string_view>

namespace common {

// `text` as a JSON string, quotes included. Quotes, backslashes and control characters are
// escaped; each byte that is not part of valid UTF-8 becomes U+FFFD, so the document stays
// valid JSON whatever bytes a path or an argument holds.
std::string json_string(std::string_view text);

// `value` as a JSON number: the shortest text that reads back as the same double. JSON has no
// infinity or nan, so those are written as null.
std::string json_number(double value);

}  // namespace common
