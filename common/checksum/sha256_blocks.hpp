// The SHA-256 compression of whole 64-byte blocks, with the processor's SHA instructions where
// it has them: the same state from either route.
#pragma once

#include <cstddef>
#include <cstdint>

namespace common {

// Compresses `blocks` blocks of 64 bytes at `data` into `state`, by the portable code.
void sha256_blocks_portable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);

// The same, with the SHA instructions when the processor has them.
void sha256_blocks(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks);

// Whether sha256_blocks uses the SHA instructions on this processor.
bool sha256_uses_instructions();

}  // namespace common
