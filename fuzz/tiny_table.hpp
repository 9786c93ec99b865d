// Keeps the whole-program harnesses on tiny tables, where a run takes microseconds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// False when the text's first two tokens read as integers and either exceeds `limit`
// (N or M of the table). Text whose header does not read is let through: the reader's
// refusal is a path worth running too.
bool header_within(const std::uint8_t* data, std::size_t size, long limit);

// The header's three counts N M C of a table the programs have read; false when they do not
// read as integers.
bool header_counts(const std::uint8_t* data, std::size_t size, long counts[3]);

}  // namespace fuzz
