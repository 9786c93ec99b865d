// SHA-256 of a byte stream, so a result folder can say which input produced it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  Sha256();
  // Adds `size` more bytes of the message; any split of a message gives the same digest.
  void update(const void* data, std::size_t size);
  // The digest of everything added; the object is spent afterwards.
  Digest finish();

 private:
  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t block_used_ = 0;
  std::uint64_t total_bytes_ = 0;
};

// The digest as 64 lower-case hexadecimal digits.
std::string hex_digest(const Sha256::Digest& digest);

// The hexadecimal SHA-256 of `bytes`.
std::string sha256_hex(std::string_view bytes);

}  // namespace common
