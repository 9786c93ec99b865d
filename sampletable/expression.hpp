// An expression matrix as read from a GCT or delimited file, and the checks every value
// cell passes on its way in.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sampletable {

// An allocator whose vectors leave the values they grow by unset instead of zero: a reader
// that makes room for a run of values writes every one of them right after, on several
// threads, which then take the first touch of the memory too.
template <class T>
struct UnsetOnGrowth : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetOnGrowth<U>;
  };
  UnsetOnGrowth() = default;
  template <class U>
  UnsetOnGrowth(const UnsetOnGrowth<U>&) noexcept {}
  template <class U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

using Values = std::vector<double, UnsetOnGrowth<double>>;

struct ExpressionMatrix {
  std::vector<std::string> gene_names;         // gene g+1 is gene_names[g]
  std::vector<std::string> gene_descriptions;  // one per gene; empty when the source has none
  std::vector<std::string> sample_names;       // in the order of the table's samples
  Values by_gene;                              // gene g's values at [g * samples, (g+1) * samples)
  // The samples were numbered 1, 2, ... by the reader: the file gave them no names.
  bool samples_numbered = false;
  // The cells of a class column or row taken out of the table, one per sample, and the line of
  // each; empty when none was asked for.
  std::vector<std::string> class_cells;
  std::vector<int> class_lines;
  // What the reader noticed or chose that the user should hear of (one line each).
  std::vector<std::string> notices;

  int genes() const { return static_cast<int>(gene_names.size()); }
  int samples() const { return static_cast<int>(sample_names.size()); }
};

// How a value cell is written, however valid it is.
struct NumberStyle {
  // A comma stands for the decimal point (1,5): the style of files separated by semicolons.
  bool decimal_comma = false;
};

// Reads a value cell (surrounding blanks ignored) into `value`; false when it is a missing
// value (empty, NA, NaN, null, N/A, #N/A), a number that is not finite, or not a number.
bool read_value_cell(std::string_view cell, double& value, NumberStyle style = {});

// What is wrong with a cell that read_value_cell refuses, for a message.
std::string value_cell_problem(std::string_view cell, NumberStyle style = {});

// What a cell holds: a number (finite or not), a missing-value marker (or nothing), or text.
enum class CellKind { number, missing, text };
CellKind kind_of_cell(std::string_view cell, NumberStyle style = {});

// Whether `text` (blanks trimmed) is empty or one of the missing-value markers above.
bool is_missing_marker(std::string_view text);

// A value cell that failed the checks: its line, the row it belongs to (from 0, in the order
// of the file's data lines), its cell on the line (from 0) and what is wrong with it.
struct ValueProblem {
  int line = 0;
  std::size_t row = 0;
  std::size_t cell = 0;
  std::string what;
};

// The value cells that failed: the first few in the order of the file, and how many in all.
class ValueProblems {
 public:
  static constexpr std::size_t kept = 10;
  // Counts the refused cell `text`; only the cells kept are described.
  void add(int line, std::size_t row, std::size_t cell, std::string_view text, NumberStyle style);
  // Takes in the problems of `other`, found in the same file, keeping the order of the file.
  void merge(const ValueProblems& other);
  std::size_t count() const { return count_; }
  const std::vector<ValueProblem>& first() const { return first_; }

 private:
  std::vector<ValueProblem> first_;
  std::size_t count_ = 0;
};

// Fails with Fault::input_file naming every problem kept (and the count of all), each as
// "PATH:LINE: PLACE: what"; `place` names the gene and the sample of a problem. Does nothing
// when there is none.
void refuse_value_problems(const std::string& path, const ValueProblems& problems,
                           const std::function<std::string(const ValueProblem&)>& place);

// "sample 'NAME' (sample S)" for sample i of `sample_names`, for an error message; S = i + 1.
std::string sample_named(const std::vector<std::string>& sample_names, std::size_t i);

// "gene 'NAME' (gene G), sample 'NAME' (sample S)" for an error message; numbers from 1.
std::string gene_and_sample(const ExpressionMatrix& matrix, int gene, int sample);

// Keeps only the samples `kept` (ascending indexes) of `matrix`, in their order.
void keep_samples(ExpressionMatrix& matrix, const std::vector<std::size_t>& kept);

// Refuses gene or sample counts beyond the 32-bit counts of a sample table. `what` names
// the file for the message.
void check_table_size(const std::string& what, long long genes, long long samples);

}  // namespace sampletable
