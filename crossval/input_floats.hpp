// The input values in single precision, exactly as a reader that parses every token straight to
// float holds them, derived from the values parsed to double.
//
// Rounding the decimal text to double and then to float gives the float that rounding the text
// once would give, unless the double lies exactly halfway between two floats: then the text
// itself decides. Such values are rare; their tokens are read again from the file.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "common/base/thread_pool.hpp"
#include "common/table/sample_table.hpp"

namespace crossval {

// Whether `value` lies exactly halfway between two adjacent floats (beyond the largest float,
// halfway to 2^128), where rounding it to float may differ from rounding its decimal text.
bool is_float_midpoint(double value);

class InputFloats {
 public:
  // Finds the values of `table` (read from `path`) that lie on a float midpoint and reads their
  // tokens again as float. Fails with Fault::input_file when the file has changed or, for
  // standard input, cannot be read again.
  InputFloats(const common::SampleTable<double>& table, const std::string& path,
              common::ThreadPool& pool);
  // Values that were never text (a matrix in memory): each value rounded once to float is the
  // float it stands for.
  explicit InputFloats(const common::SampleTable<double>& table) : table_(&table) {}

  // Gene g of sample s as float.
  float value(int gene, int sample) const {
    const double v = table_->by_gene[gene][sample];
    if (fixes_.empty() || !is_float_midpoint(v)) return static_cast<float>(v);
    return fixes_.at(key(gene, sample));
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

}  // namespace crossval
