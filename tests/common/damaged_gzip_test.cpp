// Damaged gzip tables are refused even where the damage lies after the last byte the table
// needs: cuts inside the trailer, flipped CRC and length bits, deflate data that still inflates
// to other text, data after the last member; and every single flipped bit or cut of a small
// table is refused exactly when zlib, inflating the whole file, finds it damaged.
#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "common/base/failure.hpp"
#include "common/table/byte_source.hpp"
#include "common/table/table_reading.hpp"
#include "tests/common/byte_source_helpers.hpp"
#include "tests/common/gzip_text.hpp"

namespace {

using test_support::expect_contains;
using test_support::gzip_text;

// The table needs every byte but the last line end, so the damage below comes after it.
const std::string table_text = "3 2 2\n1.5 -2.25 1\n0.125 3 2\n-7 8.5 1\n";

// What the reader says of `bytes`: empty when the table is read, else the failure's detail.
std::string reading_of(const std::string& bytes) {
  try {
    common::ByteSource source("table.gz", bytes);
    common::read_sample_table<double>(source, true, common::TableReading{});
    return "";
  } catch (const common::Failure& failure) {
    EXPECT_EQ(failure.fault(), common::Fault::input_file) << failure.detail();
    return failure.detail();
  }
}

// Raw deflate data (no header or trailer) that inflates to its end, and what it gives.
std::optional<std::string> inflate_raw(const std::string& deflated) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) return std::nullopt;
  std::string out(1 << 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(deflated.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

std::string flipped(std::string bytes, std::size_t at, int bit) {
  bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
  return bytes;
}

struct Damage {
  std::string what;
  std::string bytes;
  const char* says;
};

// A gzip member: a 10-byte header (no optional fields, as zlib writes it), the deflate data, a
// CRC-32 and the length, both little-endian.
std::vector<Damage> damaged_set() {
  const std::string packed = gzip_text(table_text, 9);
  const std::size_t trailer = packed.size() - 8;
  std::vector<Damage> set;
  for (std::size_t cut = 1; cut <= 8; ++cut)
    set.push_back({"the last " + std::to_string(cut) + " bytes cut",
                   packed.substr(0, packed.size() - cut),
                   "the compressed data ends early (a truncated file?)"});
  for (int bit = 0; bit < 32; ++bit) {
    set.push_back({"CRC bit " + std::to_string(bit) + " flipped",
                   flipped(packed, trailer + static_cast<std::size_t>(bit / 8), bit % 8),
                   "corrupt compressed data (incorrect data check)"});
    set.push_back({"length bit " + std::to_string(bit) + " flipped",
                   flipped(packed, trailer + 4 + static_cast<std::size_t>(bit / 8), bit % 8),
                   "corrupt compressed data (incorrect length check)"});
  }
  // Stored (level 0): a changed digit of a value inflates as well as the right one.
  const std::string stored = gzip_text(table_text, 0);
  std::string digit = stored;
  digit[stored.find("0.125")] = '3';
  set.push_back(
      {"a digit changed in stored data", digit, "corrupt compressed data (incorrect data check)"});
  // Compressed: every flip of the deflate data that still inflates to its end, to other text.
  const std::string deflated = packed.substr(10, trailer - 10);
  for (std::size_t at = 0; at < deflated.size(); ++at)
    for (int bit = 0; bit < 8; ++bit) {
      const std::optional<std::string> text = inflate_raw(flipped(deflated, at, bit));
      if (!text || *text == table_text) continue;
      // Text that is no table any more may be refused as such before the end is reached.
      const bool still_a_table = reading_of(*text) == "";
      set.push_back({"deflate byte " + std::to_string(at) + " bit " + std::to_string(bit) +
                         " flipped, inflating to other text" +
                         (still_a_table ? " that reads as a table" : ""),
                     flipped(packed, 10 + at, bit),
                     still_a_table ? "corrupt compressed data" : ""});
    }
  // Several members: damage in the first is found as well as in the last.
  const std::string first = gzip_text(table_text.substr(0, 10)),
                    rest = gzip_text(table_text.substr(10));
  set.push_back({"the first of two members with a flipped CRC bit",
                 flipped(first, first.size() - 8, 0) + rest, "incorrect data check"});
  set.push_back({"a second member cut in its trailer", first + rest.substr(0, rest.size() - 3),
                 "ends early"});
  // After the last member: gzip warns about other bytes and ignores them; they are refused.
  for (const std::string& tail :
       {std::string("x"), std::string("junk after it\n"), std::string(16, '\0')})
    set.push_back(
        {"the member followed by " + std::to_string(tail.size()) + " other bytes", packed + tail,
         tail.size() == 1 ? "ends early" : "data after the end of the compressed stream"});
  return set;
}

TEST(DamagedGzip, EveryDamageIsRefusedWithItsReason) {
  ASSERT_EQ(reading_of(gzip_text(table_text)), "");
  const std::vector<Damage> set = damaged_set();
  // Of the flips inside the deflate data, some must still inflate to a table for the set to
  // hold the damage that matters most.
  int still_tables = 0;
  for (const Damage& damage : set)
    still_tables += damage.what.find("that reads as a table") != std::string::npos;
  EXPECT_GT(still_tables, 0);
  for (const Damage& damage : set) {
    SCOPED_TRACE(damage.what);
    EXPECT_FALSE(test_support::inflate_members(damage.bytes)) << "zlib takes this input as whole";
    const std::string said = reading_of(damage.bytes);
    expect_contains(said, "table.gz: ");
    expect_contains(said, damage.says);
  }
}

// Every single flipped bit and every cut of a small table, compressed in one member and in
// two: refused exactly when zlib, inflating the whole input, refuses it, and otherwise read as
// the text zlib gives is read (flips of the header's time, its text flag and its system byte
// change no text).
TEST(DamagedGzip, EveryFlipAndCutIsRefusedExactlyWhenZlibRefusesIt) {
  for (const std::string& packed :
       {gzip_text(table_text, 6),
        gzip_text(table_text.substr(0, 20)) + gzip_text(table_text.substr(20))}) {
    std::vector<std::string> variants;
    for (std::size_t at = 0; at < packed.size(); ++at) {
      variants.push_back(packed.substr(0, at));
      for (int bit = 0; bit < 8; ++bit) variants.push_back(flipped(packed, at, bit));
    }
    for (const std::string& bytes : variants) {
      const std::optional<std::string> whole = test_support::inflate_members(bytes);
      const std::string said = reading_of(bytes);
      if (!whole) {
        EXPECT_NE(said, "") << "a damaged input of " << bytes.size() << " bytes was read";
      } else {
        // A cut just after the first of two members leaves a whole file of one.
        EXPECT_EQ(said.empty(), reading_of(*whole).empty()) << "zlib gives '" << *whole << "'";
      }
    }
  }
}

}  // namespace
