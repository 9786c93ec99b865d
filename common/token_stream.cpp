#include "common/token_stream.hpp"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/failure.hpp"

namespace common {
namespace {

// The C white-space characters, looked up rather than compared one by one: the scan runs
// over every byte of the table.
constexpr auto separators = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {' ', '\t', '\n', '\r', '\v', '\f'}) table[c] = true;
  return table;
}();

bool is_separator(char c) {
  return separators[static_cast<unsigned char>(c)];
}

// The first separator in [pos, end), or end. Eight bytes at a time: every separator is below
// 0x21, and the borrow trick flags every byte below 0x21 (and, through a borrow, at most some
// '!' bytes after one, so the first flagged byte is always a true one). It is looked up: a
// control character below 0x21 that is not a separator belongs to the token and the scan goes
// on after it.
std::size_t token_end(const char* text, std::size_t pos, std::size_t end) {
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  while (pos + 8 <= end) {
    std::uint64_t word;
    std::memcpy(&word, text + pos, 8);
    const std::uint64_t below = (word - 0x21 * ones) & ~word & highs;
    if (below == 0) {
      pos += 8;
      continue;
    }
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(below)
                                                               : std::countl_zero(below);
    pos += static_cast<std::size_t>(bit) / 8;
    if (is_separator(text[pos])) return pos;
    ++pos;
  }
  while (pos < end && !is_separator(text[pos])) ++pos;
  return pos;
}

}  // namespace

TokenStream::TokenStream(const std::string& path) : source_(path), buffer_(new char[chunk]) {}

long long TokenStream::remaining_bytes() const {
  if (source_.size() < 0) return -1;
  return source_.size() - consumed_ + static_cast<long long>(end_ - begin_);
}

// Moves bytes [keep_from, end_) to the front, reads more behind them, and returns how many
// bytes were added (0 at the end of the input).
std::size_t TokenStream::refill(std::size_t keep_from) {
  std::size_t kept = end_ - keep_from;
  if (kept > 0 && keep_from > 0) std::memmove(buffer_.get(), buffer_.get() + keep_from, kept);
  begin_ = 0;
  end_ = kept;
  if (at_end_) return 0;
  const std::size_t n = source_.read(buffer_.get() + end_, chunk - end_);
  if (n == 0) at_end_ = true;
  end_ += n;
  consumed_ += static_cast<long long>(n);
  return n;
}

bool TokenStream::next(std::string_view& token) {
  token_cut_ = false;
  for (;;) {
    while (begin_ < end_ && is_separator(buffer_[begin_])) ++begin_;
    if (begin_ < end_) break;
    if (refill(end_) == 0) return false;
  }
  std::size_t stop = begin_;
  for (;;) {
    stop = token_end(buffer_.get(), stop, end_);
    if (stop < end_ || at_end_) break;
    // The token may go on in the next chunk.
    std::size_t offset = stop - begin_;
    if (offset == chunk) {
      token_cut_ = true;
      break;
    }
    if (refill(begin_) == 0) {
      stop = end_;
      break;
    }
    stop = offset;
  }
  token = std::string_view(buffer_.get() + begin_, stop - begin_);
  begin_ = stop;
  return true;
}

}  // namespace common
