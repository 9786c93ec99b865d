#include "crossval/fold_file_lines.hpp"

#include <algorithm>
#include <charconv>

#include "common/base/failure.hpp"

namespace crossval {

namespace {

constexpr std::string_view end_key = "end\t";
constexpr std::size_t read_bytes = 1 << 16;

std::string end_line_text(std::size_t lines, const std::string& digest) {
  return std::string(end_key) + std::to_string(lines) + "\t" + digest;
}

}  // namespace

void write_with_end_line(common::TextWriter& out, std::string_view body) {
  out.text(body);
  out.text(end_line_text(static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')),
                         common::sha256_hex(body)));
  out.text("\n");
}

FoldLineReader::FoldLineReader(common::ByteSource& source, std::string shown)
    : source_(source), shown_(std::move(shown)) {}

void FoldLineReader::refuse(const std::string& what) const {
  common::fail(common::Fault::input_file, shown_ + ":" + std::to_string(lines_) + ": " + what);
}

bool FoldLineReader::fill() {
  buffer_.erase(0, start_);
  start_ = 0;
  const std::size_t kept = buffer_.size();
  buffer_.resize(kept + read_bytes);
  const std::size_t got = source_.read(buffer_.data() + kept, read_bytes);
  buffer_.resize(kept + got);
  return got > 0;
}

bool FoldLineReader::next(std::string_view& line) {
  if (!end_line_.empty()) return false;
  line_.clear();
  for (;;) {
    const std::size_t newline = buffer_.find('\n', start_);
    const std::size_t until = newline == std::string::npos ? buffer_.size() : newline;
    if (line_.size() + (until - start_) > max_fold_line_bytes) {
      ++lines_;
      refuse("the line is longer than " + std::to_string(max_fold_line_bytes) +
             " bytes: not a fold file");
    }
    line_.append(buffer_, start_, until - start_);
    if (newline != std::string::npos) {
      start_ = newline + 1;
      break;
    }
    start_ = buffer_.size();
    if (!fill()) {
      ++lines_;
      if (!line_.empty()) refuse("the file ends inside a line: it is cut short");
      refuse("the file ends before its end line: it is cut short");
    }
  }
  if (std::string_view(line_).starts_with(end_key)) {
    end_line_ = line_;
    return false;
  }
  ++lines_;
  hash_.update(line_.data(), line_.size());
  hash_.update("\n", 1);
  line = line_;
  return true;
}

void FoldLineReader::check_end() {
  ++lines_;
  const std::string_view fields = std::string_view(end_line_).substr(end_key.size());
  const std::size_t tab = fields.find('\t');
  std::size_t counted = 0;
  const std::string_view count = fields.substr(0, tab);
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), counted);
  if (tab == std::string_view::npos || count.empty() || error != std::errc{} ||
      end != count.data() + count.size() || fields.size() - tab - 1 != 64)
    refuse("malformed end line");
  if (counted != static_cast<std::size_t>(lines_ - 1))
    refuse("the end line counts " + std::to_string(counted) + " lines before it, the file has " +
           std::to_string(lines_ - 1) + ": lines were lost or added");
  if (fields.substr(tab + 1) != common::hex_digest(hash_.finish()))
    refuse("the lines do not match the checksum of the end line: the file was changed");
  if (start_ < buffer_.size() || fill()) refuse("the file goes on after its end line");
}

}  // namespace crossval
