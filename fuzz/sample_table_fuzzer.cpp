// The table reader on arbitrary bytes, read from memory. Besides not crashing, it must read
// the table of exactly the announced shape, or refuse it with a Failure, and give the same
// table or the same refusal when read another way, one of these per input (so that an input
// costs two readings): as float (the same tokens are numbers for both types; allocation
// diagnostics name each type's routine), a byte or a few at a time with values moved into gene
// order one or two at a time, in pieces of a few bytes placed by counting tokens (on a pool of
// one thread, so that the harness keeps to one core; the threads themselves are tested under
// ThreadSanitizer), or refusing empty tables.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/thread_pool.hpp"
#include "common/table/byte_source.hpp"
#include "common/table/table_reading.hpp"

namespace {

struct Verdict {
  bool read = false;
  common::Fault fault{};
  std::string detail;
  int samples = 0, genes = 0, classes = 0;
  std::vector<unsigned char> values;  // the matrix's bytes
  std::vector<int> labels;
};

template <class T>
Verdict read_as(std::string_view bytes, bool refuse_empty, const common::TableReading& how) {
  Verdict verdict;
  try {
    common::ByteSource source("input", bytes);
    auto table = common::read_sample_table<T>(source, refuse_empty, how);
    verdict.read = true;
    verdict.samples = table.samples;
    verdict.genes = table.genes;
    verdict.classes = table.classes;
    // Held gene by gene; without samples no gene is held (and a negative M passes).
    const int held_genes = table.samples == 0 ? 0 : table.genes;
    if (table.samples < 0 || held_genes < 0) std::abort();
    if (table.labels.size() != static_cast<std::size_t>(table.samples)) std::abort();
    if (table.by_gene.rows() != held_genes || table.by_gene.cols() != table.samples) std::abort();
    if (refuse_empty && (table.samples == 0 || table.genes == 0)) std::abort();
    const auto* first = reinterpret_cast<const unsigned char*>(table.by_gene.data());
    verdict.values.assign(first, first + static_cast<std::size_t>(held_genes) *
                                             static_cast<std::size_t>(table.samples) * sizeof(T));
    verdict.labels = table.labels;
  } catch (const common::Failure& failure) {
    verdict.fault = failure.fault();
    verdict.detail = failure.detail();
  }
  return verdict;
}

bool same(const Verdict& a, const Verdict& b) {
  return a.read == b.read && a.fault == b.fault && a.detail == b.detail && a.samples == b.samples &&
         a.genes == b.genes && a.classes == b.classes && a.values == b.values &&
         a.labels == b.labels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const common::TableReading plainly;
  const Verdict as_double = read_as<double>(bytes, false, plainly);
  const unsigned first = size > 0 ? data[0] : 0, last = size > 0 ? data[size - 1] : 0;
  switch (size == 0 ? 0 : data[size / 2] % 4) {
    case 0: {
      // The header is read alike for both types: a refused header needs no second reading.
      if (as_double.detail.rfind("input: header:", 0) == 0) break;
      const Verdict as_float = read_as<float>(bytes, false, plainly);
      if (as_double.read != as_float.read || as_double.fault != as_float.fault) std::abort();
      // Allocation diagnostics name the routine of the element type; all others must agree.
      if (as_double.fault == common::Fault::input_file && as_double.detail != as_float.detail)
        std::abort();
      if (as_double.read &&
          (as_double.samples != as_float.samples || as_double.genes != as_float.genes ||
           as_double.classes != as_float.classes || as_double.labels != as_float.labels))
        std::abort();
      break;
    }
    case 1: {
      // Small windows and blocks: every token crosses a window, every value a block.
      common::TableReading small;
      small.window_bytes = 1 + first % 5;
      small.block_values = 1 + last % 3;
      if (!same(as_double, read_as<double>(bytes, false, small))) std::abort();
      break;
    }
    case 2: {
      // Pieces of a few bytes, each placed by counting the tokens before it.
      static common::ThreadPool pool(1);
      common::TableReading pieces;
      pieces.pool = &pool;
      pieces.parallel_from_bytes = 0;
      pieces.piece_bytes = 2 + first % 61;
      pieces.read_part_bytes = 1 + last % 7;
      if (!same(as_double, read_as<double>(bytes, false, pieces))) std::abort();
      break;
    }
    default:
      // Refusing empty tables refuses more, so only a table read can tell it apart.
      if (as_double.read) {
        const Verdict strict = read_as<double>(bytes, true, plainly);
        const bool empty = as_double.samples == 0 || as_double.genes == 0;
        if (strict.read == empty) std::abort();
        if (empty && strict.fault != common::Fault::input_file) std::abort();
      }
  }
  return 0;
}
