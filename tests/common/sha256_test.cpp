// SHA-256 against the example messages of FIPS 180-4, whole and fed in pieces of every size, and
// against coreutils' sha256sum on random files of sizes around the block boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "common/checksum/sha256.hpp"
#include "tests/support/process.hpp"

namespace {

struct Vector {
  const char* what;
  std::string message;
  const char* digest;
};

const Vector vectors[] = {
    {"one block, \"abc\"", "abc",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"the empty message", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    // 448 bits: the length no longer fits in the first block, so the padding takes a second.
    {"two blocks, 448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"896 bits",
     "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
     "opqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"a million 'a'", std::string(1000000, 'a'),
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    // Around the block and padding boundaries, as coreutils' sha256sum computes them.
    {"55 'a': the padding just fits", std::string(55, 'a'),
     "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {"63 'a'", std::string(63, 'a'),
     "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {"64 'a': exactly one block", std::string(64, 'a'),
     "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
};

TEST(Sha256, DigestsTheExampleMessages) {
  for (const Vector& v : vectors) EXPECT_EQ(common::sha256_hex(v.message), v.digest) << v.what;
}

// Any split of a message gives its digest: pieces of 1 to 130 bytes, so every position in a
// block starts and ends a piece.
TEST(Sha256, AnySplitGivesTheSameDigest) {
  for (const Vector& v : vectors) {
    for (std::size_t piece = 1; piece <= 130; piece += v.message.size() > 1000 ? 43 : 1) {
      common::Sha256 hash;
      std::size_t at = 0, next = piece;
      while (at < v.message.size()) {
        const std::size_t size = std::min(next, v.message.size() - at);
        hash.update(v.message.data() + at, size);
        at += size;
        next = next % 130 + 1;  // the pieces vary in size within one message too
      }
      hash.update(nullptr, 0);
      EXPECT_EQ(common::hex_digest(hash.finish()), v.digest) << v.what << ", pieces from " << piece;
    }
  }
}

}  // namespace

namespace {

TEST(Sha256, AgreesWithSha256sum) {
  if (!test_support::file_exists("/usr/bin/sha256sum"))
    GTEST_SKIP() << "sha256sum (coreutils) is not installed, so there is nothing to compare with";
  test_support::ScratchDir dir;
  std::mt19937_64 rng(17);
  for (std::size_t size : {1u, 63u, 64u, 65u, 119u, 120u, 4096u, 1000003u}) {
    std::string data(size, '\0');
    for (char& byte : data) byte = static_cast<char>(rng());
    const std::string path = dir.file("data");
    test_support::write_file(path, data);
    const auto reference = test_support::run_program({"/usr/bin/sha256sum", path});
    ASSERT_EQ(reference.status, 0) << reference.err;
    EXPECT_EQ(common::sha256_hex(data), reference.out.substr(0, 64)) << size << " bytes";
  }
}

}  // namespace
