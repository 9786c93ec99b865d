// Where each token of a table's body belongs. After the header come the samples, each its M
// values and then its label, so body token t is field t % (M + 1) of sample t / (M + 1);
// field M is the label.
#pragma once

#include <cstdint>

namespace common {

struct TableShape {
  std::uint64_t samples = 0;
  std::uint64_t genes = 0;

  std::uint64_t fields() const { return genes + 1; }
  std::uint64_t tokens() const { return samples * fields(); }
  std::uint64_t sample_of(std::uint64_t token) const { return token / fields(); }
  std::uint64_t field_of(std::uint64_t token) const { return token % fields(); }
};

}  // namespace common
