/*
 * Finds names that occur more than once in a list and words one warning about them, in a single
 * pass that keeps the index at which each name first stood.
 */
#include "sampletable/duplicate_names.hpp"

#include <string_view>
#include <unordered_map>

#include "common/base/quoted_text.hpp"

namespace sampletable {

std::optional<std::string> duplicate_names_notice(const std::string& path, const std::string& what,
                                                  const std::vector<std::string>& names) {
  struct Seen {
    std::size_t first;
    bool repeated = false;
  };
  // The keys are views into `names`, which stays unchanged while the map lives.
  std::unordered_map<std::string_view, Seen> seen;
  std::vector<std::string> named;  // the first two repeats, as shown
  std::vector<std::string> where;  // and the numbers of their first two appearances
  std::size_t repeating = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto [slot, added] = seen.try_emplace(names[i], Seen{i});
    // For A, B, A, A the third name marks A as repeated, with numbers 1 and 3; the fourth is
    // passed over, so one name is counted, not two.
    if (added || slot->second.repeated) continue;
    slot->second.repeated = true;
    ++repeating;
    if (named.size() < 2) {
      named.push_back(common::quoted(names[i]));
      where.push_back("(" + what + "s " + std::to_string(slot->second.first + 1) + " and " +
                      std::to_string(i + 1) + ")");
    }
  }
  if (repeating == 0) return std::nullopt;
  if (repeating == 1)
    return path + ": warning: the " + what + " name " + named[0] + " stands more than once " +
           where[0];
  return path + ": warning: " + std::to_string(repeating) + " " + what +
         " names stand more than once, among them " + named[0] + " " + where[0] + " and " +
         named[1] + " " + where[1];
}

}  // namespace sampletable
