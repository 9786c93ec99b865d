// A build without zlib, compiled here beside the usual one: compressed input is refused with a
// message saying why and what to do, and plain input reads as ever.
#include <gtest/gtest.h>

#include <string>

#include "common/base/failure.hpp"
#include "common/table/byte_source.hpp"

namespace {

TEST(ByteSourceWithoutZlib, RefusesCompressedInputSayingWhy) {
  const std::string packed(
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x03\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00",
      20);
  try {
    common::ByteSource source("table.txt.gz", packed);
    FAIL() << "compressed input was taken";
  } catch (const common::Failure& failure) {
    EXPECT_EQ(failure.fault(), common::Fault::input_file);
    EXPECT_EQ(failure.detail(),
              "table.txt.gz: is gzip-compressed, and this build cannot read compressed input (it "
              "was built without zlib); decompress it first, e.g. with zcat");
  }
}

TEST(ByteSourceWithoutZlib, ReadsPlainInput) {
  const std::string text = "\x1f not compressed";
  common::ByteSource source("table.txt", text);
  char buffer[64];
  EXPECT_EQ(source.read(buffer, sizeof buffer), text.size());
  EXPECT_EQ(std::string(buffer, text.size()), text);
}

}  // namespace
