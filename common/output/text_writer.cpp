/*
 * Collects text in a fixed buffer and passes it on to a descriptor or to a string in memory, and
 * turns doubles into fixed-point text, mostly by integer arithmetic. Full buffers go through drain
 * to write_all, the one place that picks between the two destinations. The first failed write
 * drops the buffered text and sets failed_, after which flush and close refuse and the destructor
 * writes nothing more. Since the destructor swallows errors, a caller that must know its output
 * arrived has to call flush or close.
 */
#include "common/output/text_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/base/failure.hpp"

namespace common {

namespace {

// A 53-bit mantissa times 10^9 needs up to 83 bits, more than a 64-bit integer holds.
__extension__ typedef unsigned __int128 uint128;

constexpr std::uint64_t power_of_ten(int p) {
  std::uint64_t power = 1;
  for (int i = 0; i < p; ++i) power *= 10;
  return power;
}

// "00" to "99".
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// printf("%.*f") for a finite value whose scaled magnitude |value| * 10^Precision is below
// 2^64: the value is m * 2^-shift exactly, so m * 10^Precision (below 2^83) divided by 2^shift,
// rounded half to even, is the printed number of units of the last place. Null when the value
// is outside that range. The precision is a constant so that its divisions are multiplications.
template <int Precision>
char* format_fixed_exactly(char* first, double value) {
  constexpr std::uint64_t unit = power_of_ten(Precision);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Normal numbers have an implied leading bit that is not stored; subnormals (biased exponent 0)
  // lack it and use the exponent of biased 1.
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  // A shift of 128 or more leaves less than 2^-45 units.
  const int shift = 1075 - (biased == 0 ? 1 : biased);
  // Reached from 2^52 upwards, and also by infinity and NaN, whose biased exponent is 2047; all of
  // them go to the general route.
  if (shift <= 0) return nullptr;
  std::uint64_t units = 0;
  if (shift < 128) {
    const uint128 scaled = static_cast<uint128>(mantissa) * unit;
    const uint128 whole = scaled >> shift;
    if (whole >> 64 != 0) return nullptr;
    const uint128 rest = scaled - (whole << shift);
    const uint128 half = static_cast<uint128>(1) << (shift - 1);
    units = static_cast<std::uint64_t>(whole);
    // With one place, 0.25 scales to 2.5 units, a tie with 2 even, and gives "0.2"; 0.75 scales to
    // 7.5, a tie with 7 odd, and gives "0.8".
    if (rest > half || (rest == half && (units & 1) != 0)) {
      if (units == ~std::uint64_t{0}) return nullptr;
      ++units;
    }
  }
  char* out = first;
  // Taken from the sign bit, not from a comparison, so negative zero and small negatives that
  // round to zero keep their "-" as in printf.
  if (bits >> 63 != 0) *out++ = '-';
  const std::uint64_t integral = units / unit;
  if (integral < 10) {
    *out++ = static_cast<char>('0' + integral);
  } else {
    out = std::to_chars(out, out + 24, integral).ptr;
  }
  *out++ = '.';
  // Each pair of places from the whole of them, so that no division waits for another.
  const std::uint64_t places = units % unit;
  // For five places holding 12345, pair 0 writes "45" at offset 3 and pair 1 writes "23" at offset
  // 1; the odd leading "1" is written after this.
  [&]<int... Pair>(std::integer_sequence<int, Pair...>) {
    ((std::memcpy(out + Precision - 2 * Pair - 2,
                  digit_pairs + 2 * (places / power_of_ten(2 * Pair) % 100), 2)),
     ...);
  }
  (std::make_integer_sequence<int, Precision / 2>{});
  if constexpr (Precision % 2 == 1) out[0] = static_cast<char>('0' + places / (unit / 10));
  return out + Precision;
}

// The exact integer route where it applies (1 to 9 places), else null.
char* format_fixed_fast(char* first, double value, int precision) {
  // Turns the run-time precision into a template argument. Precision 0 is left to the general
  // route, as the exact one always writes a point.
  switch (precision) {
    case 1:
      return format_fixed_exactly<1>(first, value);
    case 2:
      return format_fixed_exactly<2>(first, value);
    case 3:
      return format_fixed_exactly<3>(first, value);
    case 4:
      return format_fixed_exactly<4>(first, value);
    case 5:
      return format_fixed_exactly<5>(first, value);
    case 6:
      return format_fixed_exactly<6>(first, value);
    case 7:
      return format_fixed_exactly<7>(first, value);
    case 8:
      return format_fixed_exactly<8>(first, value);
    case 9:
      return format_fixed_exactly<9>(first, value);
    default:
      return nullptr;
  }
}

}  // namespace

char* format_fixed(char* first, double value, int precision) {
  // The fast route returns null before it writes anything, so the fallback can start at `first`
  // again.
  if (char* end = format_fixed_fast(first, value, precision)) return end;
  // to_chars with a precision rounds exactly as printf does, "-0.000000" and "nan" included.
  auto result = std::to_chars(first, first + format_fixed_capacity, value, std::chars_format::fixed,
                              precision);
  return result.ptr;
}

TextWriter TextWriter::create(const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(Fault::output_file, name + ": " + std::strerror(errno));
  return TextWriter(fd, name, true);
}

// Unlike the public constructor, this takes over the descriptor, which the writer then closes.
TextWriter TextWriter::adopt(int fd, std::string name) {
  return TextWriter(fd, std::move(name), true);
}

TextWriter::TextWriter(int fd, std::string name) : TextWriter(fd, std::move(name), false) {}

TextWriter::TextWriter(int fd, std::string name, bool owns, bool in_memory)
    : fd_(fd),
      name_(std::move(name)),
      owns_(owns),
      buffer_(new char[capacity]),
      in_memory_(in_memory) {}

TextWriter::~TextWriter() {
  // Nothing is left to do after close(), which sets fd_ to -1, or for a writer in memory, which
  // never had a descriptor.
  if (fd_ < 0) return;
  if (!failed_) {
    try {
      drain();
    } catch (const Failure&) {
    }
  }
  if (owns_) ::close(fd_);
}

void TextWriter::fail_with_errno(int error) {
  failed_ = true;
  // The buffered text is given up, so that no later drain sends it after a gap.
  used_ = 0;
  fail(Fault::output_file, name_ + ": " + std::strerror(error));
}

void TextWriter::write_all(const char* data, std::size_t size) {
  if (in_memory_) {
    collected_.append(data, size);
    return;
  }
  std::size_t done = 0;
  while (done < size) {
    // write may accept only part: if 60 of 100 bytes are taken, the next turn offers the remaining
    // 40. EINTR means nothing was taken, so the same bytes are offered again.
    ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_with_errno(errno);
    }
    done += static_cast<std::size_t>(n);
  }
}

void TextWriter::drain() {
  write_all(buffer_.get(), used_);
  used_ = 0;
}

TextWriter TextWriter::in_memory() {
  return TextWriter(-1, "text in memory", false, true);
}

std::string TextWriter::take_text() {
  // The end of the text may still be in the buffer. The string is cleared after the move so that
  // the writer can collect a new text.
  drain();
  std::string text = std::move(collected_);
  collected_.clear();
  return text;
}

void TextWriter::put_past_buffer(const char* data, std::size_t size) {
  // Draining first keeps the text in order and leaves the buffer empty, so anything up to
  // `capacity` bytes fits below.
  drain();
  if (size > capacity) {  // larger than the buffer: written straight through
    write_all(data, size);
    return;
  }
  std::memcpy(buffer_.get() + used_, data, size);
  used_ += size;
}

void TextWriter::put_padded(const char* text, const char* end, int width) {
  // `width` is a minimum: "-42" in width 6 gets three spaces before it, and longer text is written
  // whole.
  for (auto i = static_cast<int>(end - text); i < width; ++i) put(" ", 1);
  put(text, static_cast<std::size_t>(end - text));
}

void TextWriter::integer(int value, int width) {
  char text[16];
  put_padded(text, std::to_chars(text, text + sizeof text, value).ptr, width);
}

void TextWriter::fixed_width(double value, int width, int precision) {
  // Padding needs the length of the text before its first byte is placed, so a nonzero width goes
  // through a local array, as does a number near the buffer's end.
  if (width == 0 && used_ + format_fixed_capacity <= capacity) {
    // Straight into the buffer, with room for the longest text.
    used_ = static_cast<std::size_t>(format_fixed(buffer_.get() + used_, value, precision) -
                                     buffer_.get());
    return;
  }
  char text[format_fixed_capacity];
  put_padded(text, format_fixed(text, value, precision), width);
}

void TextWriter::flush() {
  // After a failure the buffer is empty, so without this check a drain would appear to succeed.
  if (failed_) fail(Fault::output_file, name_ + ": an earlier write failed");
  drain();
}

void TextWriter::close() {
  flush();
  if (owns_) {
    int fd = fd_;
    // Cleared before the close, so the destructor cannot close the same number again, even when
    // the close fails.
    fd_ = -1;
    if (::close(fd) != 0) {
      failed_ = true;
      fail(Fault::output_file, name_ + ": " + std::strerror(errno));
    }
  }
}

TextWriter& standard_output() {
  // Built on first use and drained at normal exit, where an error goes unreported; flush it
  // beforehand to learn of one. The descriptor is not owned and stays open.
  static TextWriter out(STDOUT_FILENO, "standard output");
  return out;
}

}  // namespace common
