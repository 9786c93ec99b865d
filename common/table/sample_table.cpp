#include "common/table/sample_table.hpp"

#include "common/output/ordered_text.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

#include "common/base/failure.hpp"
#include "common/table/huge_pages.hpp"
#include "common/table/number_parse.hpp"
#include "common/table/table_body_reader.hpp"
#include "common/table/table_reading.hpp"
#include "common/table/table_refusal.hpp"
#include "common/table/text_scan.hpp"
#include "common/table/text_windows.hpp"

namespace common {
namespace {

int header_count(TextWindows& text, const char* what) {
  std::string_view token;
  int value = 0;
  if (!text.next_token(token)) refuse_header(text.name(), what, std::string_view());
  if (token.size() > max_token_bytes || !parse_int32(token, value))
    refuse_header(text.name(), what, token);
  return value;
}

// Refuses a header whose numbers could not fit in what is left of the input (of a compressed
// file: in all its compressed bytes could inflate to): every number takes at least one
// character and one separator. Negative counts are left to the allocation diagnostics.
void check_fits(const TextWindows& text, int samples, int genes) {
  const long long remaining = text.remaining_bytes_at_most();
  if (remaining < 0 || samples <= 0 || genes < 0) return;
  auto numbers = static_cast<std::uint64_t>(samples) * (static_cast<std::uint64_t>(genes) + 1);
  auto capacity = (static_cast<std::uint64_t>(remaining) + 1) / 2;
  if (numbers <= capacity) return;
  const std::string announced = "the header announces " + std::to_string(samples) + " samples of " +
                                std::to_string(genes) + " values, more than ";
  if (text.source().compressed())
    refuse_table(text.name(), announced + "its " + std::to_string(text.source().compressed_size()) +
                                  " bytes of compressed data can hold");
  refuse_table(text.name(),
               announced + "the " + std::to_string(remaining) + " bytes after it can hold");
}

}  // namespace

template <class T>
SampleTable<T> read_sample_table(ByteSource& source, bool refuse_empty, const TableReading& how) {
  const int threads = how.pool != nullptr ? how.pool->size() : std::max(how.threads, 1);
  const std::size_t piece_bytes = std::max<std::size_t>(how.piece_bytes, 1);
  const auto size = static_cast<unsigned long long>(std::max(source.size(), 0LL));
  // A borrowed pool shares out the work even when it has one thread (which then takes the
  // pieces in turn): the tests and the fuzzer reach the pieces' code so.
  const bool shared = (threads > 1 || how.pool != nullptr) && source.positional() &&
                      size >= how.parallel_from_bytes && size >= 2 * piece_bytes;
  std::unique_ptr<ThreadPool> own_pool;
  ThreadPool* pool = nullptr;
  if (shared) {
    if (how.pool == nullptr) own_pool = std::make_unique<ThreadPool>(threads);
    pool = how.pool != nullptr ? how.pool : own_pool.get();
  }
  const std::size_t pieces = static_cast<std::size_t>(threads) *
                             static_cast<std::size_t>(std::max(how.pieces_per_thread, 1));
  TextWindows text(source, shared ? pieces * piece_bytes : how.window_bytes, pool,
                   how.read_part_bytes);

  SampleTable<T> table;
  table.samples = header_count(text, "the number of samples (a 32-bit integer)");
  table.genes = header_count(text, "the number of genes (a 32-bit integer)");
  table.classes = header_count(text, "the number of classes (a 32-bit integer)");
  const int n = table.samples;
  const int m = table.genes;

  // A header too large for the file is refused before its size is weighed as memory.
  check_fits(text, n, m);
  const char* routine = row_matrix_routine<T>();
  require_row_matrix_shape(routine, n, m, sizeof(T));
  if (refuse_empty && n == 0) refuse_table(text.name(), "the table has no samples");
  if (refuse_empty && m == 0) refuse_table(text.name(), "the table has no genes");

  // Held gene by gene; with no samples a negative M has passed the checks and no gene is held.
  // Obtained before the label array: it is the larger, so a header far beyond memory ends
  // with the value matrix's own diagnostic.
  table.by_gene = RowMatrix<T>(routine, n == 0 ? 0 : m, n);
  if (n == 0) {
    text.verify_rest();
    return table;
  }
  prefer_huge_pages(table.by_gene.data(),
                    static_cast<std::size_t>(n) * static_cast<std::size_t>(m) * sizeof(T));
  try {
    // Reserved, not filled: a pipe's header may announce far more than ever arrives.
    table.labels.reserve(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    fail(Fault::allocation, "cannot obtain the label array of " + std::to_string(n) + " samples");
  }
  BodyReading body;
  body.pool = pool;
  body.piece_bytes = piece_bytes;
  body.pieces_per_window = static_cast<int>(pieces);
  body.block_values = how.block_values;
  if constexpr (sizeof(T) == sizeof(double)) body.midpoints = how.midpoint_floats;
  const TableShape shape{static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(m)};
  read_table_body(text, shape, table.by_gene.data(), table.labels, body);
  text.verify_rest();
  return table;
}

template <class T>
SampleTable<T> read_sample_table(const std::string& path, bool refuse_empty, int threads) {
  ByteSource source(path);
  TableReading how;
  how.threads = threads;
  return read_sample_table<T>(source, refuse_empty, how);
}

template SampleTable<double> read_sample_table<double>(ByteSource&, bool, const TableReading&);
template SampleTable<float> read_sample_table<float>(ByteSource&, bool, const TableReading&);
template SampleTable<double> read_sample_table<double>(const std::string&, bool, int);
template SampleTable<float> read_sample_table<float>(const std::string&, bool, int);

void write_sample_table(TextWriter& out, int samples, int classes,
                        std::span<const double* const> columns, std::span<const int> labels,
                        ThreadPool* pool) {
  const int k = static_cast<int>(columns.size());
  out.integer(samples);
  out.text(" ");
  out.integer(k);
  out.text(" ");
  out.integer(classes);
  out.text("\n");
  // Runs of rows of about 64K values each, so that a table of long rows (a thousand samples of
  // ten thousand genes) still makes runs enough for every thread.
  const int rows_per_run = std::max(1, (1 << 16) / (k + 1));
  write_items(out, samples, rows_per_run, pool, [&](TextWriter& row, int i) {
    for (const double* column : columns) {
      row.fixed(column[i]);
      row.text(" ");
    }
    row.integer(labels[static_cast<std::size_t>(i)]);
    row.text("\n");
  });
}

}  // namespace common
