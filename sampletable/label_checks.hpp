// The checks every class label passes, whichever file or column it comes from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sampletable {

// A label as read, and the line it stands on.
struct Label {
  std::string text;
  int line = 0;
};

// `text` without the double quotes around it, a doubled quote inside standing for one.
std::string unquoted(std::string_view text);

// Fails with Fault::input_file, "PATH:LINE: what".
[[noreturn]] void refuse_label_at(const std::string& path, int line, const std::string& what);

// Refuses the label of sample `i` of `sample_names`: empty, a missing-value marker, or holding
// a tab.
void check_label(const std::string& path, const Label& label,
                 const std::vector<std::string>& sample_names, std::size_t i);

// At most ten of `items` joined by ", ", and how many more there are ("..., and 5 more").
std::string first_ten(const std::vector<std::string>& items);

}  // namespace sampletable
