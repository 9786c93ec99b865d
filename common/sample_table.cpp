#include "common/sample_table.hpp"

#include <cstdint>
#include <new>
#include <string_view>

#include "common/failure.hpp"
#include "common/number_parse.hpp"
#include "common/token_stream.hpp"

namespace common {
namespace {

// The token as it can safely be shown on one line of standard error.
std::string shown(std::string_view token) {
  static const char hex[] = "0123456789abcdef";
  std::string text = "'";
  std::size_t limit = 40;
  for (std::size_t i = 0; i < token.size() && i < limit; ++i) {
    auto c = static_cast<unsigned char>(token[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'') {
      text += static_cast<char>(c);
    } else {
      text += "\\x";
      text += hex[c >> 4];
      text += hex[c & 15];
    }
  }
  if (token.size() > limit) text += "...";
  return text + "'";
}

class TableParser {
 public:
  explicit TableParser(const std::string& path) : tokens_(path) {}

  int header_count(const char* what) {
    std::string_view token;
    int value = 0;
    if (!next_token(token)) refuse("header", what, found_text(token));
    if (!parse_int32(token, value)) refuse("header", what, shown(token));
    return value;
  }

  template <class T>
  T value(int sample, int gene, int genes) {
    std::string_view token;
    T parsed;
    if (!next_token(token) || !parse_real(token, parsed)) {
      std::string what =
          "value " + std::to_string(gene + 1) + " of " + std::to_string(genes) + " (a real number)";
      refuse_sample(sample, what, token);
    }
    return parsed;
  }

  int label(int sample) {
    std::string_view token;
    int parsed = 0;
    if (!next_token(token) || !parse_int32(token, parsed))
      refuse_sample(sample, "the class label (a 32-bit integer)", token);
    return parsed;
  }

  [[noreturn]] void refuse(const std::string& where, const std::string& what,
                           const std::string& found) {
    fail(Fault::input_file,
         tokens_.path() + ": " + where + ": expected " + what + ", found " + found);
  }

  [[noreturn]] void refuse_sample(int sample, const std::string& what, std::string_view token) {
    refuse("sample " + std::to_string(sample + 1), what, found_text(token));
  }

  [[noreturn]] void refuse_table(const std::string& why) {
    fail(Fault::input_file, tokens_.path() + ": " + why);
  }

  // Refuses a header whose numbers could not fit in what is left of a regular file:
  // every number takes at least one character and one separator.
  // Negative counts are left to the allocation diagnostics.
  void check_fits(int samples, int genes) {
    long long remaining = tokens_.remaining_bytes();
    if (remaining < 0 || samples <= 0 || genes < 0) return;
    auto numbers = static_cast<std::uint64_t>(samples) * (static_cast<std::uint64_t>(genes) + 1);
    auto capacity = (static_cast<std::uint64_t>(remaining) + 1) / 2;
    if (numbers > capacity)
      refuse_table("the header announces " + std::to_string(samples) + " samples of " +
                   std::to_string(genes) + " values, more than the " + std::to_string(remaining) +
                   " bytes after it can hold");
  }

 private:
  // The next token; false at the end of the input or when the token is too long to be any
  // number (then `token` holds its start, for the report).
  bool next_token(std::string_view& token) { return tokens_.next(token) && !tokens_.token_cut(); }

  // What a failed read found: the token, or the end of the file when there was none.
  static std::string found_text(std::string_view token) {
    if (token.data() == nullptr) return "the end of the file";
    return shown(token);
  }

  TokenStream tokens_;
};

}  // namespace

template <class T>
SampleTable<T> read_sample_table(const std::string& path, bool refuse_empty) {
  TableParser parser(path);
  SampleTable<T> table;
  table.samples = parser.header_count("the number of samples (a 32-bit integer)");
  table.genes = parser.header_count("the number of genes (a 32-bit integer)");
  table.classes = parser.header_count("the number of classes (a 32-bit integer)");
  const int n = table.samples;
  const int m = table.genes;

  // A header too large for the file is refused before its size is weighed as memory.
  parser.check_fits(n, m);
  const char* routine = row_matrix_routine<T>();
  require_row_matrix_shape(routine, n, m, sizeof(T));
  if (refuse_empty && n == 0) parser.refuse_table("the table has no samples");
  if (refuse_empty && m == 0) parser.refuse_table("the table has no genes");

  // Held gene by gene; with no samples a negative M has passed the checks and no gene is held.
  // Obtained before the label array: it is the larger, so a header far beyond memory ends
  // with the value matrix's own diagnostic.
  table.by_gene = RowMatrix<T>(routine, n == 0 ? 0 : m, n);
  try {
    // Reserved, not filled: a pipe's header may announce far more than ever arrives.
    table.labels.reserve(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    fail(Fault::allocation, "cannot obtain the label array of " + std::to_string(n) + " samples");
  }
  T* values = table.by_gene.data();
  const auto stride = static_cast<std::size_t>(n);
  for (int i = 0; i < n; ++i) {
    // Indexed, not stepped: with no genes `values` is null, and a pointer stepped past the
    // last gene would leave the matrix.
    for (int j = 0; j < m; ++j)
      values[static_cast<std::size_t>(j) * stride + static_cast<std::size_t>(i)] =
          parser.value<T>(i, j, m);
    table.labels.push_back(parser.label(i));
  }
  return table;
}

template SampleTable<double> read_sample_table<double>(const std::string&, bool);
template SampleTable<float> read_sample_table<float>(const std::string&, bool);

void write_sample_table(TextWriter& out, int samples, int classes,
                        std::span<const double* const> columns, std::span<const int> labels) {
  const int k = static_cast<int>(columns.size());
  out.integer(samples);
  out.text(" ");
  out.integer(k);
  out.text(" ");
  out.integer(classes);
  out.text("\n");
  for (int i = 0; i < samples; ++i) {
    for (const double* column : columns) {
      out.fixed(column[i]);
      out.text(" ");
    }
    out.integer(labels[static_cast<std::size_t>(i)]);
    out.text("\n");
  }
}

}  // namespace common
