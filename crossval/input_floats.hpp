// The input values in single precision, exactly as a reader that parses every token straight to
// float holds them, derived from the values parsed to double and the float readings the reader
// kept of the values on a float midpoint (common/table/midpoint_floats.hpp).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "common/table/midpoint_floats.hpp"
#include "common/table/sample_table.hpp"

namespace crossval {

class InputFloats {
 public:
  // `readings`: what the reader of `table` kept in its MidpointFloats.
  InputFloats(const common::SampleTable<double>& table,
              const std::vector<common::MidpointFloats::Reading>& readings);
  // Values that were never text (a matrix in memory): each value rounded once to float is the
  // float it stands for.
  explicit InputFloats(const common::SampleTable<double>& table) : table_(&table) {}

  // Gene g of sample s as float.
  float value(int gene, int sample) const {
    const double v = table_->by_gene[gene][sample];
    if (fixes_.empty() || !common::is_float_midpoint(v)) return static_cast<float>(v);
    return fixes_.at(key(gene, sample));
  }
  // Gene g of samples first..last-1 as float, into out[0..last-first): value() for each, with
  // the plain conversion vectorised and the float midpoints looked for only when there are any.
  void values(int gene, int first, int last, float* out) const {
    const double* row = table_->by_gene[gene];
    for (int s = first; s < last; ++s) out[s - first] = static_cast<float>(row[s]);
    if (fixes_.empty()) return;
    for (int s = first; s < last; ++s)
      if (common::is_float_midpoint(row[s])) out[s - first] = fixes_.at(key(gene, s));
  }
  std::size_t fixed_count() const { return fixes_.size(); }

 private:
  std::uint64_t key(int gene, int sample) const {
    return static_cast<std::uint64_t>(gene) * static_cast<std::uint64_t>(table_->samples) +
           static_cast<std::uint64_t>(sample);
  }

  const common::SampleTable<double>* table_;
  std::unordered_map<std::uint64_t, float> fixes_;
};

// Reads the table at `path` ("-": standard input) as read_sample_table<double> does, refusing
// an empty one, and keeps the float readings its values on float midpoints need.
common::SampleTable<double> read_table_keeping_midpoints(
    const std::string& path, int threads, std::vector<common::MidpointFloats::Reading>& readings);

}  // namespace crossval
