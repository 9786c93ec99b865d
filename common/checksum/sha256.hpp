// SHA-256 of a byte stream, so a result folder can say which input produced it. The hashing is
// nettle's, which uses the processor's SHA instructions where it has them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sha256_ctx;

namespace common {

class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  // Adds `size` more bytes of the message; any split of a message gives the same digest.
  void update(const void* data, std::size_t size);
  // The digest of everything added; the object is spent afterwards.
  Digest finish();

 private:
  std::unique_ptr<sha256_ctx> context_;
};

// The digest as 64 lower-case hexadecimal digits.
std::string hex_digest(const Sha256::Digest& digest);

// The hexadecimal SHA-256 of `bytes`.
std::string sha256_hex(std::string_view bytes);

}  // namespace common
