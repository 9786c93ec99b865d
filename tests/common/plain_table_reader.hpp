// A plain sequential table reader, the reference the real one is held to: the whole text split
// into tokens, reals read by the C library (strtod, strtof), labels and counts by strtoll, and
// the refusal a reader must give, spelled out in full.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/failure.hpp"
#include "tests/support/c_library_reading.hpp"

namespace test_support {

template <class T>
struct PlainTable {
  bool read = false;
  common::Fault fault{};
  std::string detail;  // for input faults; an allocation fault is only named
  int samples = 0, genes = 0, classes = 0;
  std::vector<std::vector<T>> rows;  // rows[i][j]: value j of sample i
  std::vector<int> labels;
};

inline bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// An optional sign, then decimal digits only, of a value that fits in 32 bits.
inline std::optional<int> plain_int32(const std::string& token) {
  std::size_t digits = token.size() > 0 && (token[0] == '+' || token[0] == '-') ? 1 : 0;
  if (token.size() == digits) return std::nullopt;
  for (std::size_t i = digits; i < token.size(); ++i)
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
  errno = 0;
  const long long value = std::strtoll(token.c_str(), nullptr, 10);
  if (errno != 0 || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// The longest token a table may hold; longer ones are refused wherever they stand.
constexpr std::size_t plain_max_token = 4096;

inline std::string plain_found(const std::string* token) {
  if (token == nullptr) return "the end of the file";
  std::string shown = token->size() > plain_max_token ? "a token of more than 4096 bytes, '" : "'";
  for (std::size_t i = 0; i < token->size() && i < 40; ++i) {
    const auto c = static_cast<unsigned char>((*token)[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
      shown += static_cast<char>(c);
    } else {
      static const char hex[] = "0123456789abcdef";
      shown += std::string("\\x") + hex[c >> 4] + hex[c & 15];
    }
  }
  return shown + (token->size() > 40 ? "...'" : "'");
}

// The table in `text` as a reader of an input called `name` must give it. `size_known`: the
// reader knows the input's size (a file or bytes in memory, not a pipe or compressed input),
// and so refuses a header that announces more than the bytes after it can hold.
// `compressed_bytes`: the text came from that many bytes of gzip data in a file or in memory,
// which cannot inflate to more than 1032 bytes each (deflate's longest copy, 258 bytes, takes
// at least two bits), so a header announcing more than that can hold is refused too.
template <class T>
PlainTable<T> plain_read_table(std::string_view text, const std::string& name, bool refuse_empty,
                               bool size_known = true, long long compressed_bytes = -1) {
  std::vector<std::string> tokens;
  std::vector<std::size_t> ends;  // where each token ends in the text
  for (std::size_t i = 0; i < text.size();) {
    if (is_c_space(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && !is_c_space(text[j])) ++j;
    tokens.emplace_back(text.substr(i, j - i));
    ends.push_back(j);
    i = j;
  }
  PlainTable<T> table;
  auto refuse = [&](const std::string& detail) {
    table.fault = common::Fault::input_file;
    table.detail = name + ": " + detail;
    return table;
  };
  const char* const counts[] = {"the number of samples (a 32-bit integer)",
                                "the number of genes (a 32-bit integer)",
                                "the number of classes (a 32-bit integer)"};
  int header[3];
  for (int k = 0; k < 3; ++k) {
    const std::string* token = static_cast<std::size_t>(k) < tokens.size() ? &tokens[k] : nullptr;
    const std::optional<int> value =
        token && token->size() <= plain_max_token ? plain_int32(*token) : std::nullopt;
    if (!value)
      return refuse(std::string("header: expected ") + counts[k] + ", found " + plain_found(token));
    header[k] = *value;
  }
  const int n = header[0], m = header[1];
  table.samples = n;
  table.genes = m;
  table.classes = header[2];
  // Every number after the header takes at least one byte and one separator.
  const long long remaining = static_cast<long long>(text.size() - ends[2]);
  if (size_known && n > 0 && m >= 0 &&
      static_cast<unsigned long long>(n) * (static_cast<unsigned long long>(m) + 1) >
          static_cast<unsigned long long>((remaining + 1) / 2))
    return refuse("the header announces " + std::to_string(n) + " samples of " + std::to_string(m) +
                  " values, more than the " + std::to_string(remaining) +
                  " bytes after it can hold");
  const long long most = std::max(0LL, compressed_bytes * 1032 - static_cast<long long>(ends[2]));
  if (compressed_bytes >= 0 && n > 0 && m >= 0 &&
      static_cast<unsigned long long>(n) * (static_cast<unsigned long long>(m) + 1) >
          static_cast<unsigned long long>((most + 1) / 2))
    return refuse("the header announces " + std::to_string(n) + " samples of " + std::to_string(m) +
                  " values, more than its " + std::to_string(compressed_bytes) +
                  " bytes of compressed data can hold");
  if (n < 0 || (n > 0 && m < 0)) {
    table.fault = common::Fault::allocation;
    return table;
  }
  if (refuse_empty && n == 0) return refuse("the table has no samples");
  if (refuse_empty && m == 0) return refuse("the table has no genes");
  std::size_t next = 3;
  for (int i = 0; i < n; ++i) {
    table.rows.emplace_back();
    for (int j = 0; j <= m; ++j, ++next) {
      const std::string* token = next < tokens.size() ? &tokens[next] : nullptr;
      const std::string where = "sample " + std::to_string(i + 1) + ": expected ";
      if (j < m) {
        const std::optional<T> value =
            token && token->size() <= plain_max_token ? c_library_reading<T>(*token) : std::nullopt;
        if (!value)
          return refuse(where + "value " + std::to_string(j + 1) + " of " + std::to_string(m) +
                        " (a real number), found " + plain_found(token));
        table.rows.back().push_back(*value);
      } else {
        const std::optional<int> label =
            token && token->size() <= plain_max_token ? plain_int32(*token) : std::nullopt;
        if (!label)
          return refuse(where + "the class label (a 32-bit integer), found " + plain_found(token));
        table.labels.push_back(*label);
      }
    }
  }
  table.read = true;
  return table;
}

}  // namespace test_support
