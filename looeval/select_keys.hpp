// The selection that cuts a sample's kept distances back to the nearest: the nth smallest of a
// set of distinct keys moved to its place, the smaller before it and the larger after.
#pragma once

#include <cstdint>
#include <vector>

namespace looeval {

// Moves the nth smallest of keys[0..count) (distinct; 0 <= nth < count) to keys[nth], the
// smaller ones before it and the larger after, in no particular order. `spare` is scratch. The
// widest form the processor runs (AVX-512, else the plain one); every form leaves the same
// sets on each side, so what the caller keeps does not depend on the processor.
void select_nth(std::uint64_t* keys, int count, int nth, std::vector<std::uint64_t>& spare);

// The forms themselves, for the tests: the plain one runs anywhere, the other only where
// select_nth_wide_supported().
void select_nth_plain(std::uint64_t* keys, int count, int nth, std::vector<std::uint64_t>& spare);
void select_nth_wide(std::uint64_t* keys, int count, int nth, std::vector<std::uint64_t>& spare);
bool select_nth_wide_supported();

}  // namespace looeval
