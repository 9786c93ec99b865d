/*
 * Closes a body of lines with a count and a checksum, and reads such a file back while recomputing
 * both. The reader hands out one line at a time from a sliding buffer, adding each line to the
 * hash as it goes, so a caller must draw next() until it gives false before end_matches() can
 * judge the file. The first fault found is kept and ends the reading.
 */
#include "crossval/fold_file_lines.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace crossval {

namespace {

// The tab is part of the key, so a line that merely begins with "end" is still an ordinary line.
// No body line may begin with the whole key, or reading would stop there.
constexpr std::string_view end_key = "end\t";

std::string end_line_text(std::size_t lines, const std::string& digest) {
  return std::string(end_key) + std::to_string(lines) + "\t" + digest;
}

// Whether `hex` is `digest` in lower-case hexadecimal.
bool same_digest(std::string_view hex, const common::Sha256::Digest& digest) {
  // Each byte is two digits, high half first: 0xAF must be "af". Upper-case digits do not match.
  constexpr char digits[] = "0123456789abcdef";
  if (hex.size() != 2 * digest.size()) return false;
  for (std::size_t i = 0; i < digest.size(); ++i)
    if (hex[2 * i] != digits[digest[i] >> 4] || hex[2 * i + 1] != digits[digest[i] & 15])
      return false;
  return true;
}

}  // namespace

// The body must be empty or end in '\n': the count is of newlines, and the end line would
// otherwise be joined to the last line.
void write_with_end_line(common::TextWriter& out, std::string_view body) {
  out.text(body);
  out.text(end_line_text(static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')),
                         common::sha256_hex(body)));
  out.text("\n");
}

// A file of 511 bytes needs 512 with the spare byte and fits small_; one of 512 bytes goes to the
// heap. The initialisers rely on the members' declaration order: buffer_bytes_, then held_, then
// buffer_.
FoldLineReader::FoldLineReader(common::ByteSource& source, std::string shown)
    : source_(source),
      shown_(std::move(shown)),
      // A small file of known size needs no more room than itself (and a byte to see its end).
      buffer_bytes_(source.size() >= 0 &&
                            static_cast<unsigned long long>(source.size()) < most_buffer_bytes
                        ? static_cast<std::size_t>(source.size()) + 1
                        : most_buffer_bytes),
      held_(buffer_bytes_ > sizeof small_ ? new char[buffer_bytes_] : nullptr),
      buffer_(held_ ? held_.get() : small_) {}

bool FoldLineReader::refuse(const std::string& what) {
  // Later refusals do not replace the first one, which is nearest to the cause.
  if (fault_.empty()) fault_ = shown_ + ":" + std::to_string(lines_) + ": " + what;
  return false;
}

bool FoldLineReader::fill() {
  std::copy(buffer_ + start_, buffer_ + end_, buffer_);
  end_ -= start_;
  start_ = 0;
  if (end_ == buffer_bytes_) {  // a file that has grown since it was opened
    // next() calls with at most max_fold_line_bytes unread, so the larger buffer has room. The
    // bytes are copied before held_ is replaced, as buffer_ may point into the old block.
    std::unique_ptr<char[]> larger(new char[most_buffer_bytes]);
    std::copy(buffer_, buffer_ + end_, larger.get());
    held_ = std::move(larger);
    buffer_ = held_.get();
    buffer_bytes_ = most_buffer_bytes;
  }
  const std::size_t got = source_.read(buffer_ + end_, buffer_bytes_ - end_);
  end_ += got;
  return got > 0;
}

bool FoldLineReader::next(std::string_view& line) {
  if (!end_line_.empty() || !fault_.empty()) return false;
  for (std::size_t searched = start_;;) {
    const char* const begin = buffer_;
    const char* newline =
        static_cast<const char*>(std::memchr(begin + searched, '\n', end_ - searched));
    if (newline) {
      line = std::string_view(begin + start_, static_cast<std::size_t>(newline - begin) - start_);
      if (line.size() > max_fold_line_bytes) break;
      start_ = static_cast<std::size_t>(newline - begin) + 1;
      if (line.starts_with(end_key)) {
        // Copied, since the fill() in end_matches() may overwrite the buffer. Being non-empty, it
        // also makes further calls of next() return false.
        end_line_ = line;
        return false;
      }
      ++lines_;
      // The newline is hashed apart because the view leaves it out; together they are the bytes
      // write_with_end_line hashed.
      hash_.update(line.data(), line.size());
      hash_.update("\n", 1);
      return true;
    }
    // Exactly max_fold_line_bytes unread bytes may still be a full line whose newline has not been
    // read, so only more than that is refused.
    if (end_ - start_ > max_fold_line_bytes) break;
    const std::size_t unread = end_ - start_;
    if (!fill()) {
      ++lines_;
      return refuse(unread > 0 ? "the file ends inside a line: it is cut short"
                               : "the file ends before its end line: it is cut short");
    }
    // fill() moved the unread bytes to the front, and they hold no newline, so the search resumes
    // just after them.
    searched = unread;
  }
  ++lines_;
  return refuse("the line is longer than " + std::to_string(max_fold_line_bytes) +
                " bytes: not a fold file");
}

// Call once, after next() has stopped: it counts the end line itself, so a second call would find
// the line count one too high.
bool FoldLineReader::end_matches() {
  if (!fault_.empty()) return false;
  ++lines_;
  const std::string_view fields = std::string_view(end_line_).substr(end_key.size());
  const std::size_t tab = fields.find('\t');
  std::size_t counted = 0;
  const std::string_view count = fields.substr(0, tab);
  // The parse must reach the tab, so a count such as "12x" is malformed although it starts with
  // digits.
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), counted);
  if (tab == std::string_view::npos || count.empty() || error != std::errc{} ||
      end != count.data() + count.size() || fields.size() - tab - 1 != 64)
    return refuse("malformed end line");
  // lines_ now includes the end line: after three lines it is 4, and the end line must say 3.
  if (counted != static_cast<std::size_t>(lines_ - 1))
    return refuse("the end line counts " + std::to_string(counted) +
                  " lines before it, the file has " + std::to_string(lines_ - 1) +
                  ": lines were lost or added");
  if (!same_digest(fields.substr(tab + 1), hash_.finish()))
    return refuse("the lines do not match the checksum of the end line: the file was changed");
  if (start_ < end_ || fill()) return refuse("the file goes on after its end line");
  return true;
}

}  // namespace crossval
