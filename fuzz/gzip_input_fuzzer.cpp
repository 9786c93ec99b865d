// Compressed input on arbitrary bytes (a gzip member or several, whole, cut or damaged): the
// byte source hands out exactly the text zlib gives when it inflates the whole input member
// after member, however the reads are cut, or refuses the input when zlib finds it damaged
// or followed by other bytes; and a table in it reads as its text reads plainly, or is refused
// when the text is.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/failure.hpp"
#include "common/table/byte_source.hpp"
#include "common/table/table_reading.hpp"
#include "tests/common/gzip_text.hpp"

namespace {

// More text than any table here holds: a bomb, which is no case for this harness.
constexpr std::size_t most_text = std::size_t{1} << 22;

struct Reading {
  bool read = false;
  std::vector<double> values;
  std::vector<int> labels;
};

Reading read_table(common::ByteSource& source) {
  Reading reading;
  try {
    const auto table = common::read_sample_table<double>(source, false, common::TableReading{});
    reading.read = true;
    const int held = table.samples == 0 ? 0 : table.genes;
    reading.values.assign(table.by_gene.data(),
                          table.by_gene.data() + static_cast<std::size_t>(held) *
                                                     static_cast<std::size_t>(table.samples));
    reading.labels = table.labels;
  } catch (const common::Failure&) {
  }
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs that are no gzip stream are read as plain text, which other harnesses cover.
  if (size < 2 || data[0] != 0x1f || data[1] != 0x8b) return -1;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool bomb = false;
  const std::optional<std::string> expected =
      test_support::inflate_members(bytes, most_text, &bomb);
  if (bomb) return 0;
  // Read in pieces of 1 to 64 bytes, picked by the input's last byte.
  std::optional<std::string> got;
  try {
    common::ByteSource source("input", bytes);
    std::string text;
    std::vector<char> piece(1 + data[size - 1] % 64);
    for (std::size_t n; (n = source.read(piece.data(), piece.size())) > 0;) {
      text.append(piece.data(), n);
      if (text.size() > most_text) std::abort();
    }
    got = text;
  } catch (const common::Failure& failure) {
    if (failure.fault() != common::Fault::input_file) std::abort();
  }
  if (got.has_value() != expected.has_value()) std::abort();
  if (got && *got != *expected) std::abort();
  // A table reads as its text does, and a damaged file is refused even when its text holds a
  // table before the damage.
  common::ByteSource packed("input", bytes);
  const Reading from_packed = read_table(packed);
  if (!expected) {
    if (from_packed.read) std::abort();
    return 0;
  }
  common::ByteSource plain("input", *expected);
  const Reading from_plain = read_table(plain);
  if (from_packed.read != from_plain.read || from_packed.labels != from_plain.labels ||
      from_packed.values.size() != from_plain.values.size())
    std::abort();
  for (std::size_t k = 0; k < from_plain.values.size(); ++k)
    if (std::memcmp(&from_packed.values[k], &from_plain.values[k], sizeof(double)) != 0)
      std::abort();
  return 0;
}
