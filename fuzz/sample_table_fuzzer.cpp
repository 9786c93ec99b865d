// The table reader on arbitrary bytes. Besides not crashing, it must give both value types
// the same verdict (the same tokens are numbers for float and for double), refuse an empty
// table only when asked to, and return a table of exactly the announced shape.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/failure.hpp"
#include "common/sample_table.hpp"
#include "fuzz/workspace.hpp"

namespace {

struct Verdict {
  bool read = false;
  common::Fault fault{};
  std::string detail;
  int samples = 0, genes = 0, classes = 0;
};

template <class T>
Verdict read_as(const char* path, bool refuse_empty) {
  Verdict verdict;
  try {
    auto table = common::read_sample_table<T>(path, refuse_empty);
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
  } catch (const common::Failure& failure) {
    verdict.fault = failure.fault();
    verdict.detail = failure.detail();
  }
  return verdict;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_workspace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = fuzz::write_input(data, size);
  const Verdict as_double = read_as<double>(path, false);
  const Verdict as_float = read_as<float>(path, false);
  if (as_double.read != as_float.read || as_double.fault != as_float.fault) std::abort();
  // Allocation diagnostics name the routine of the element type; all others must agree.
  if (as_double.fault == common::Fault::input_file && as_double.detail != as_float.detail)
    std::abort();
  if (as_double.read &&
      (as_double.samples != as_float.samples || as_double.genes != as_float.genes ||
       as_double.classes != as_float.classes))
    std::abort();

  const Verdict strict = read_as<double>(path, true);
  const bool empty = as_double.read && (as_double.samples == 0 || as_double.genes == 0);
  if (strict.read != (as_double.read && !empty)) std::abort();
  if (empty && strict.fault != common::Fault::input_file) std::abort();
  return 0;
}
