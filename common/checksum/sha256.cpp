/*
 * Computes SHA-256 by passing the pieces of a message to nettle, and writes digests as text. An
 * object takes any number of update() calls, then one finish(); sha256_hex() runs that whole
 * sequence for bytes already in memory.
 */
#include "common/checksum/sha256.hpp"

#include <nettle/sha2.h>

namespace common {

Sha256::Sha256() : context_(std::make_unique<sha256_ctx>()) {
  sha256_init(context_.get());
}

// Defaulted here, where sha256_ctx is a complete type.
Sha256::~Sha256() = default;

void Sha256::update(const void* data, std::size_t size) {
  if (size == 0) return;  // `data` may then be null
  sha256_update(context_.get(), size, static_cast<const std::uint8_t*>(data));
}

Sha256::Digest Sha256::finish() {
  Digest digest;
  sha256_digest(context_.get(), digest.size(), digest.data());
  return digest;
}

std::string hex_digest(const Sha256::Digest& digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * digest.size());
  for (const std::uint8_t byte : digest) {
    // High half first: 0xa7 gives 'a', then '7'.
    text += digits[byte >> 4];
    text += digits[byte & 0xf];
  }
  return text;
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 hash;
  hash.update(bytes.data(), bytes.size());
  return hex_digest(hash.finish());
}

}  // namespace common
