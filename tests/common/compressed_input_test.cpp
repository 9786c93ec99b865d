// Compressed input: gzip in one member or several, from memory, a file and a pipe, reads as its
// text, and tables in it read as a plain reader reads their text; truncated and corrupt
// compressed input is refused with a message saying so (the damaged-file set is in
// damaged_gzip_test.cpp).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/base/failure.hpp"
#include "common/table/byte_source.hpp"
#include "common/table/table_reading.hpp"
#include "tests/common/byte_source_helpers.hpp"
#include "tests/common/gzip_text.hpp"
#include "tests/common/plain_table_reader.hpp"
#include "tests/common/reader_outcome.hpp"
#include "tests/common/table_text_maker.hpp"
#include "tests/support/process.hpp"

namespace {

using test_support::expect_contains;
using test_support::failure_of;
using test_support::read_all;
using test_support::sample_text;
using test_support::with_piped_stdin;

TEST(CompressedInput, ReadsAsItsText) {
  const std::string text = sample_text();
  const std::size_t cut = text.size() / 3;
  const std::string packings[] = {
      test_support::gzip_text(text, 1), test_support::gzip_text(text, 9),
      // Two members, as `cat a.gz b.gz` makes: one stream.
      test_support::gzip_text(text.substr(0, cut)) + test_support::gzip_text(text.substr(cut)),
      // An empty member among them.
      test_support::gzip_text("") + test_support::gzip_text(text)};
  test_support::ScratchDir dir;
  const std::string path = dir.file("table.txt.gz");
  for (const std::string& packed : packings) {
    common::ByteSource memory("packed", packed);
    EXPECT_TRUE(memory.compressed());
    EXPECT_FALSE(memory.positional());
    EXPECT_EQ(memory.size(), -1);
    EXPECT_EQ(read_all(memory, 1000), text);
    test_support::write_file(path, packed);
    common::ByteSource file(path);
    EXPECT_EQ(read_all(file), text);
    with_piped_stdin(packed, [&] {
      common::ByteSource input("-");
      EXPECT_EQ(input.name(), "standard input");
      EXPECT_EQ(read_all(input, 777), text);
    });
  }
}

// A cut or a damaged byte inside the compressed data is refused, by the byte source when the
// reader gets there and by the table reader even when its text is whole before the damage.
TEST(CompressedInput, RefusesTruncatedAndCorruptInput) {
  const std::string text = sample_text();
  const std::string packed = test_support::gzip_text(text);
  const std::string truncated = packed.substr(0, packed.size() / 2);
  std::string corrupt = packed;
  for (std::size_t k = corrupt.size() / 2; k < corrupt.size() / 2 + 16; ++k) corrupt[k] ^= 0x5a;
  // Only the CRC and size at the end are wrong: all of the text comes out first.
  std::string bad_check = packed;
  bad_check[bad_check.size() - 6] ^= 1;
  struct Case {
    const std::string* bytes;
    const char* why;
  };
  for (const Case& c : {Case{&truncated, "the compressed data ends early (a truncated file?)"},
                        Case{&corrupt, "corrupt compressed data"},
                        Case{&bad_check, "corrupt compressed data (incorrect data check)"}}) {
    SCOPED_TRACE(c.why);
    common::ByteSource bytes("packed", *c.bytes);
    expect_contains(failure_of([&] { read_all(bytes); }), std::string("packed: ") + c.why);
    common::ByteSource table_bytes("packed", *c.bytes);
    auto read_table = [&] { common::read_sample_table<double>(table_bytes, true, {}); };
    if (c.bytes == &corrupt) {
      // Damaged data may inflate to text that is refused first, or be found corrupt.
      failure_of(read_table);
    } else {
      expect_contains(failure_of(read_table), c.why);
    }
  }
}

// Compressed input is a stream of unknown size, read in turn; the header is checked against
// what its compressed bytes can inflate to.
TEST(CompressedInput, TablesReadAsAPlainReaderReadsTheirText) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    test_support::TableTextMaker maker(seed);
    std::mt19937 rng(seed);
    const std::string text = maker.make();
    const std::string packed = test_support::gzip_text(text);
    const auto expected = test_support::plain_read_table<double>(
        text, "packed", false, false, static_cast<long long>(packed.size()));
    for (int threads : {1, 4}) {
      const common::TableReading how = test_support::random_settings(rng, threads);
      common::ByteSource source("packed", packed);
      test_support::expect_same(
          expected, test_support::outcome_of<double>(source, false, how),
          "seed " + std::to_string(seed) + ", " + test_support::describe(how));
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace

namespace {

// A compressed input cannot make the reader hold more than a token or obtain memory for more
// than its bytes can inflate to: sixteen megabytes of one digit end at the token's limit, and
// a header of 100,000 samples of 15,000 genes (12 GB of values) in a few bytes is refused as
// input before anything is allocated, for either value type.
TEST(CompressedInput, BoundsWhatATinyInputCanMakeTheReaderHold) {
  const std::string bomb = test_support::gzip_text(std::string(16 << 20, '1'), 9);
  common::ByteSource digits("bomb.gz", bomb);
  EXPECT_EQ(failure_of([&] { common::read_sample_table<double>(digits, true, {}); }),
            "bomb.gz: header: expected the number of samples (a 32-bit integer), found a token "
            "of more than 4096 bytes, '" +
                std::string(40, '1') + "...'");
  const std::string announced = test_support::gzip_text("100000 15000 2\n1.5 ", 9);
  const std::string why =
      "tiny.gz: the header announces 100000 samples of 15000 values, more "
      "than its " +
      std::to_string(announced.size()) + " bytes of compressed data can hold";
  common::ByteSource as_double("tiny.gz", announced), as_float("tiny.gz", announced);
  EXPECT_EQ(failure_of([&] { common::read_sample_table<double>(as_double, true, {}); }), why);
  EXPECT_EQ(failure_of([&] { common::read_sample_table<float>(as_float, true, {}); }), why);
}

}  // namespace

namespace {

// Found by fuzzing: a member damaged in its last bytes was found "ending early" when the reads
// were small (zlib held the input's last bits still to be decoded when the file ended) and
// corrupt when they were large. The same refusal for every size of read now.
TEST(CompressedInput, DamageInTheLastBitsIsFoundWhateverTheSizeOfTheReads) {
  const std::string damaged("\x1f\x8b\x08\x00\xc3\x01\xb3\xb3\x01\xb3\xb3\x2b\xb3\xff\x0a\xb3\x23",
                            17);
  const std::string why = "packed: corrupt compressed data (invalid distance too far back)";
  for (std::size_t piece = 1; piece <= 20; ++piece) {
    common::ByteSource bytes("packed", damaged);
    EXPECT_EQ(failure_of([&] { read_all(bytes, piece); }), why) << piece << " bytes a read";
  }
  for (std::size_t window = 1; window <= 6; ++window) {
    common::TableReading how;
    how.window_bytes = window;
    common::ByteSource table("packed", damaged);
    EXPECT_EQ(failure_of([&] { common::read_sample_table<double>(table, false, how); }), why)
        << "windows of " << window << " bytes";
  }
}

}  // namespace

namespace {

// Found by fuzzing: a damaged member whose text ends inside a token longer than the longest a
// table may hold was refused for its damage when its text came in one read and for the token
// when it came a few bytes at a time. The token, met first in the text, is the refusal now.
TEST(CompressedInput, ALongTokenBeforeTheDamageIsTheRefusalWhateverTheSizeOfTheReads) {
  std::string packed = test_support::gzip_text("1 1 2\n" + std::string(5000, '7'));
  packed[packed.size() - 8] ^= 1;  // the CRC
  const std::string why =
      "packed: sample 1: expected value 1 of 1 (a real number), found a "
      "token of more than 4096 bytes, '" +
      std::string(40, '7') + "...'";
  for (std::size_t window :
       {std::size_t{1}, std::size_t{3}, std::size_t{4096}, std::size_t{1} << 20}) {
    common::TableReading how;
    how.window_bytes = window;
    common::ByteSource source("packed", packed);
    EXPECT_EQ(failure_of([&] { common::read_sample_table<double>(source, false, how); }), why)
        << "windows of " << window << " bytes";
  }
}

}  // namespace
