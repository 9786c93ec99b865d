// gzip-compressing text in memory for the tests of compressed input, and the plain inflating
// they compare the reader with.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test_support {

// One gzip member holding `text`.
inline std::string gzip_text(const std::string& text, int level = 6) {
  z_stream stream{};
  // 15 + 16: a gzip header and trailer around the deflate data.
  if (deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

// The whole input inflated at once, member after member, as gzip -t checks it: nothing when
// zlib finds it damaged or anything but gzip members in it, or when the text would pass `most`
// bytes (a bomb; then `too_large` is set, when given).
inline std::optional<std::string> inflate_members(std::string_view bytes,
                                                  std::size_t most = std::string::npos,
                                                  bool* too_large = nullptr) {
  std::string text;
  std::size_t at = 0;
  while (at < bytes.size()) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
    stream.avail_in = static_cast<uInt>(bytes.size() - at);
    int status = Z_OK;
    while (status == Z_OK) {
      char out[4096];
      stream.next_out = reinterpret_cast<Bytef*>(out);
      stream.avail_out = sizeof out;
      status = inflate(&stream, Z_NO_FLUSH);
      text.append(out, sizeof out - stream.avail_out);
      if (text.size() > most) {
        if (too_large) *too_large = true;
        status = Z_MEM_ERROR;
      }
    }
    at += stream.total_in;
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
  }
  if (bytes.empty()) return std::nullopt;
  return text;
}

}  // namespace test_support
