#include "common/checksum/sha256.hpp"

#include <algorithm>
#include <cstring>

#include "common/checksum/sha256_blocks.hpp"

namespace common {
Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::update(const void* data, std::size_t size) {
  if (size == 0) return;  // `data` may then be null, which memcpy must not see
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  total_bytes_ += size;
  if (block_used_ > 0) {
    const std::size_t taken = std::min(size, block_.size() - block_used_);
    std::memcpy(block_.data() + block_used_, bytes, taken);
    block_used_ += taken;
    bytes += taken;
    size -= taken;
    if (block_used_ < block_.size()) return;
    sha256_blocks(state_.data(), block_.data(), 1);
    block_used_ = 0;
  }
  const std::size_t whole = size / block_.size();
  sha256_blocks(state_.data(), bytes, whole);
  bytes += whole * block_.size();
  size -= whole * block_.size();
  if (size > 0) std::memcpy(block_.data(), bytes, size);
  block_used_ = size;
}

Sha256::Digest Sha256::finish() {
  // The padding: a one bit, zeros up to 56 bytes into a block, then the length in bits.
  const std::uint64_t bits = total_bytes_ * 8;
  static constexpr std::uint8_t one_bit = 0x80;
  static constexpr std::uint8_t zeros[64] = {};
  update(&one_bit, 1);
  update(zeros, (block_.size() + 56 - block_used_) % block_.size());
  std::uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  update(length, sizeof length);

  Digest digest;
  for (std::size_t i = 0; i < 8; ++i)
    for (std::size_t k = 0; k < 4; ++k)
      digest[4 * i + k] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * k));
  return digest;
}

std::string hex_digest(const Sha256::Digest& digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : digest) {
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
