#include "sampletable/expression.hpp"

#include <climits>
#include <cmath>

#include "common/failure.hpp"
#include "common/number_parse.hpp"
#include "sampletable/fields.hpp"

namespace sampletable {
namespace {

bool is_missing_marker(std::string_view cell) {
  for (std::string_view marker : {"", "NA", "NaN", "null", "N/A", "#N/A"})
    if (equals_ignoring_case(cell, marker)) return true;
  return false;
}

}  // namespace

std::string parse_value_cell(std::string_view cell, double& value) {
  std::string_view text = trim_blanks(cell);
  if (text.empty()) return "a missing value (an empty cell)";
  if (is_missing_marker(text)) return "a missing value " + shown(text);
  if (!common::parse_real(text, value)) return shown(text) + " is not a number";
  if (std::isnan(value)) return "a missing value " + shown(text);
  if (!std::isfinite(value)) return shown(text) + " is not a finite number";
  return {};
}

std::string sample_named(const std::vector<std::string>& sample_names, std::size_t i) {
  return "sample " + shown(sample_names[i]) + " (sample " + std::to_string(i + 1) + ")";
}

std::string gene_and_sample(const ExpressionMatrix& matrix, int gene, int sample) {
  return "gene " + shown(matrix.gene_names[static_cast<std::size_t>(gene)]) + " (gene " +
         std::to_string(gene + 1) + "), " +
         sample_named(matrix.sample_names, static_cast<std::size_t>(sample));
}

void check_table_size(const std::string& what, long long genes, long long samples) {
  if (genes > INT_MAX || samples > INT_MAX)
    common::fail(common::Fault::input_file, what + ": " + std::to_string(genes) + " genes and " +
                                                std::to_string(samples) +
                                                " samples are more than a sample table can count");
}

}  // namespace sampletable
