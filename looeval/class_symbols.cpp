#include "looeval/class_symbols.hpp"

#include <string>
#include <unordered_map>

#include "common/failure.hpp"

namespace looeval {

ClassSymbols findclasssymbol(std::span<const int> labels, int classes) {
  ClassSymbols found;
  found.sample_class.reserve(labels.size());
  std::unordered_map<int, int> position;
  for (int label : labels) {
    auto [slot, inserted] = position.try_emplace(label, static_cast<int>(position.size()));
    if (inserted) found.class_symbols.push_back(label);
    found.sample_class.push_back(slot->second);
  }
  const auto distinct = found.class_symbols.size();
  if (classes <= 0 || distinct != static_cast<std::size_t>(classes))
    common::fail(common::Fault::program, "the table declares " + std::to_string(classes) +
                                             " classes but its labels take " +
                                             std::to_string(distinct) + " distinct values");
  return found;
}

}  // namespace looeval
