// An expression matrix as read from a GCT or delimited file, and the checks every value
// cell passes on its way in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sampletable {

struct ExpressionMatrix {
  std::vector<std::string> gene_names;         // gene g+1 is gene_names[g]
  std::vector<std::string> gene_descriptions;  // one per gene; empty when the source has none
  std::vector<std::string> sample_names;       // in the order of the table's samples
  std::vector<double> by_gene;                 // gene g's values at [g * samples, (g+1) * samples)

  int genes() const { return static_cast<int>(gene_names.size()); }
  int samples() const { return static_cast<int>(sample_names.size()); }
};

// Reads a value cell (surrounding blanks ignored) into `value`. Returns an empty string on
// success, otherwise what is wrong with the cell: a missing value (empty, NA, NaN, null, N/A,
// #N/A), a number that is not finite, or text that is not a number.
std::string parse_value_cell(std::string_view cell, double& value);

// "sample 'NAME' (sample S)" for sample i of `sample_names`, for an error message; S = i + 1.
std::string sample_named(const std::vector<std::string>& sample_names, std::size_t i);

// "gene 'NAME' (gene G), sample 'NAME' (sample S)" for an error message; numbers from 1.
std::string gene_and_sample(const ExpressionMatrix& matrix, int gene, int sample);

// Refuses gene or sample counts beyond the 32-bit counts of a sample table. `what` names
// the file for the message.
void check_table_size(const std::string& what, long long genes, long long samples);

}  // namespace sampletable
