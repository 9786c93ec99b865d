// Names that stand more than once among the genes or the samples of a matrix: allowed, since
// the table and the names file number them, but worth a word, as a repeated name is often a
// sign of a merge gone wrong.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sampletable {

// A notice for `path` naming the first two names of `names` that repeat (in the order of
// their second appearance) with the numbers, from 1, of their first two appearances, and how
// many names repeat in all; nothing when every name is unique. `what` is "gene" or "sample".
std::optional<std::string> duplicate_names_notice(const std::string& path, const std::string& what,
                                                  const std::vector<std::string>& names);

}  // namespace sampletable
