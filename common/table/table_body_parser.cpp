/*
 * Turns body text into values and labels, placing each by its token number alone, so a caller can
 * start at any token whose number it knows. The parser alternates between a run of values and the
 * single label that closes a sample, and stops at the limit or when the text runs out. The cursor
 * and the returned count tell the caller where to resume.
 */
#include "common/table/table_body_parser.hpp"

#include <algorithm>
#include <string_view>

#include "common/table/number_parse.hpp"
#include "common/table/table_refusal.hpp"
#include "common/table/text_scan.hpp"
#include "common/table/value_run.hpp"

namespace common {

namespace {

// The double no longer tells which way its text rounds, so the token is read again as float. The
// flag is a template parameter, which keeps the test out of the loop when no midpoints are wanted.
template <class T, bool keep_midpoints>
void keep_midpoint(const BodyBlock<T>& block, std::uint64_t t, const char* token, const char* after,
                   T value) {
  if constexpr (keep_midpoints) {
    if (is_float_midpoint(value)) {
      float single;
      parse_real(std::string_view(token, static_cast<std::size_t>(after - token)), single);
      block.midpoints->keep(t, single);
    }
  }
}

template <class T, bool keep_midpoints>
std::uint64_t parse_tokens(const char*& cursor, const char* const end, const std::uint64_t token,
                           const std::uint64_t limit, const BodyBlock<T>& block) {
  const TableShape& shape = *block.shape;
  const bool avx2 = processor_has_avx2();
  const std::uint64_t stop = token + limit;
  std::uint64_t t = token;
  std::uint64_t field = shape.field_of(t);
  const char* p = cursor;
  while (t < stop) {
    // With 3 genes a sample has fields 0 to 3, the last its label. Starting at token 5 (field 1)
    // with limit 10, the run is min(2, 10) = 2 values, then token 7 is a label.
    if (field < shape.genes) {
      // A run of values, up to the label or the limit.
      const std::uint64_t run = std::min(shape.genes - field, stop - t);
      T* out = block.values + (t - block.first);
      for (std::uint64_t k = 0; k < run; ++k) {
        // Most of the run a block at a time; here only what that leaves.
        const auto taken = [&, first = t + k](std::uint64_t j, const char* at, const char* after) {
          keep_midpoint<T, keep_midpoints>(block, first + j, at, after, out[first + j - t]);
        };
        // The tokens of other forms, read whole within the run; one that is no number is left
        // for the refusal below.
        const auto other = [](const char* at, const char* after, T& value) {
          const std::string_view text(at, static_cast<std::size_t>(after - at));
          return text.size() <= max_token_bytes && parse_real(text, value);
        };
#if defined(__x86_64__)
        if (avx2)
          k += parse_value_run_avx2(p, end, out + k, run - k, taken, other);
        else
#endif
          k += parse_value_run(p, end, out + k, run - k, taken, other);
        if (k == run) break;
        p = skip_separators(p, end);
        if (p == end) {
          cursor = p;
          return t + k - token;
        }
        // The text ends with a separator, so neither scan passes its last byte.
        const char* after = parse_real_prefix(p, end, out[k]);
        // For "1.5e3" the quick look stops at the 'e' with 1.5 stored; the whole token is then
        // read and overwrites it with 1500.
        if (after == nullptr || !is_separator(*after)) {
          after = token_end(p, end);
          const std::string_view text(p, static_cast<std::size_t>(after - p));
          if (text.size() > max_token_bytes || !parse_real(text, out[k]))
            refuse_field(*block.input, shape, t + k, text);
        }
        keep_midpoint<T, keep_midpoints>(block, t + k, p, after, out[k]);
        p = after;
      }
      t += run;
      field += run;
      continue;
    }
    p = skip_separators(p, end);
    if (p == end) break;
    const char* after = token_end(p, end);
    const std::string_view text(p, static_cast<std::size_t>(after - p));
    // The label array is not grown here: the caller must already have given this sample its place.
    if (text.size() > max_token_bytes || !parse_int32(text, block.labels[shape.sample_of(t)]))
      refuse_field(*block.input, shape, t, text);
    p = after;
    ++t;
    field = 0;
  }
  cursor = p;
  return t - token;
}

}  // namespace

template <class T>
std::uint64_t parse_body(const char*& cursor, const char* const end, const std::uint64_t token,
                         const std::uint64_t limit, const BodyBlock<T>& block) {
  // A float table needs no midpoints, as its values are rounded from the text once.
  if constexpr (sizeof(T) == sizeof(double)) {
    if (block.midpoints != nullptr) return parse_tokens<T, true>(cursor, end, token, limit, block);
  }
  return parse_tokens<T, false>(cursor, end, token, limit, block);
}

template std::uint64_t parse_body<float>(const char*&, const char*, std::uint64_t, std::uint64_t,
                                         const BodyBlock<float>&);
template std::uint64_t parse_body<double>(const char*&, const char*, std::uint64_t, std::uint64_t,
                                          const BodyBlock<double>&);

}  // namespace common
