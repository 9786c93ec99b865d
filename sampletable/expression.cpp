/*
 * Decides which value cells are accepted, words the complaints about the others, and trims or
 * describes the matrix they fill. The cell functions share parse_number, so a refused cell has to
 * be explained with the same NumberStyle it was read with. ValueProblems::add asks
 * value_cell_problem for the wording, merge joins collections filled separately, and
 * refuse_value_problems turns the result into one failure, so a user sees several bad cells at
 * once.
 */
#include "sampletable/expression.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/base/failure.hpp"
#include "common/base/quoted_text.hpp"
#include "common/table/number_parse.hpp"
#include "sampletable/fields.hpp"

namespace sampletable {
namespace {

constexpr const char* complete_table_needed =
    "both programs need a complete table of finite numbers";

// The cell as the number parser reads it: "1,5" becomes "1.5" in the decimal-comma style.
bool parse_number(std::string_view text, NumberStyle style, double& value) {
  // Only a lone comma is taken as the decimal point: 1.234,5 and 1,234,5 are refused, while 1.5
  // has no comma and goes to the parser as it stands.
  if (style.decimal_comma && text.find(',') != std::string_view::npos) {
    if (text.find('.') != std::string_view::npos || std::count(text.begin(), text.end(), ',') != 1)
      return false;
    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return common::parse_real(pointed, value);
  }
  return common::parse_real(text, value);
}

}  // namespace

bool is_missing_marker(std::string_view text) {
  text = trim_blanks(text);
  for (std::string_view marker : {"", "NA", "NaN", "null", "N/A", "#N/A"})
    if (equals_ignoring_case(text, marker)) return true;
  return false;
}

bool read_value_cell(std::string_view cell, double& value, NumberStyle style) {
  // No missing-value marker reads as a finite number, so the markers need no look here.
  return parse_number(trim_blanks(cell), style, value) && std::isfinite(value);
}

// Meant for cells already refused: the last return is reached by elimination, so a finite number
// passed here would be called not finite.
std::string value_cell_problem(std::string_view cell, NumberStyle style) {
  std::string_view text = trim_blanks(cell);
  double value = 0;
  if (text.empty()) return "a missing value (an empty cell)";
  if (is_missing_marker(text)) return "a missing value " + common::quoted(text);
  if (!parse_number(text, style, value)) return common::quoted(text) + " is not a number";
  if (std::isnan(value)) return "a missing value " + common::quoted(text);
  return common::quoted(text) + " is not a finite number";
}

CellKind kind_of_cell(std::string_view cell, NumberStyle style) {
  std::string_view text = trim_blanks(cell);
  if (is_missing_marker(text)) return CellKind::missing;
  double value = 0;
  if (!parse_number(text, style, value)) return CellKind::text;
  // A NaN in a spelling outside the marker list still counts as missing, while an infinity stays a
  // number, though read_value_cell refuses it.
  return std::isnan(value) ? CellKind::missing : CellKind::number;
}

void ValueProblems::add(int line, std::size_t row, std::size_t cell, std::string_view text,
                        NumberStyle style) {
  ++count_;
  // The first ten added are the ones kept, so one collection must be filled in file order; later
  // cells only raise the count.
  if (first_.size() < kept) first_.push_back({line, row, cell, value_cell_problem(text, style)});
}

void ValueProblems::merge(const ValueProblems& other) {
  // The first `kept` of the union lie among the first `kept` of each.
  first_.insert(first_.end(), other.first_.begin(), other.first_.end());
  std::stable_sort(first_.begin(), first_.end(), [](const ValueProblem& a, const ValueProblem& b) {
    return a.line != b.line ? a.line < b.line : a.cell < b.cell;
  });
  if (first_.size() > kept) first_.resize(kept);
  count_ += other.count_;
}

void refuse_value_problems(const std::string& path, const ValueProblems& problems,
                           const std::function<std::string(const ValueProblem&)>& place) {
  if (problems.count() == 0) return;
  // "PATH:LINE: PLACE: what", appended to `out`.
  auto locate = [&](std::string& out, const ValueProblem& p) {
    out.append(path).append(":").append(std::to_string(p.line)).append(": ");
    out.append(place(p)).append(": ").append(p.what);
  };
  std::string message;
  if (problems.count() == 1) {
    locate(message, problems.first()[0]);
    common::fail(common::Fault::input_file, message.append("; ").append(complete_table_needed));
  }
  message = path + ": " + std::to_string(problems.count()) +
            " values are missing or not finite numbers; " + complete_table_needed +
            " (impute or drop them first). " +
            (problems.count() > ValueProblems::kept
                 ? "The first " + std::to_string(ValueProblems::kept) + ":"
                 : std::string("All of them:"));
  for (const ValueProblem& p : problems.first()) locate(message.append("\n  "), p);
  common::fail(common::Fault::input_file, message);
}

std::string sample_named(const std::vector<std::string>& sample_names, std::size_t i) {
  std::string text = "sample ";
  text.append(common::quoted(sample_names[i])).append(" (sample ").append(std::to_string(i + 1));
  return text.append(")");
}

std::string gene_and_sample(const ExpressionMatrix& matrix, int gene, int sample) {
  std::string text = "gene ";
  text.append(common::quoted(matrix.gene_names[static_cast<std::size_t>(gene)]))
      .append(" (gene ")
      .append(std::to_string(gene + 1))
      .append("), ");
  return text.append(sample_named(matrix.sample_names, static_cast<std::size_t>(sample)));
}

void keep_samples(ExpressionMatrix& matrix, const std::vector<std::size_t>& kept) {
  // The old sample count is the stride of by_gene: with 3 samples and `kept` {0, 2}, gene 1 takes
  // the values at 3 and 5.
  const auto samples = static_cast<std::size_t>(matrix.samples());
  Values by_gene;
  by_gene.reserve(kept.size() * matrix.gene_names.size());
  for (std::size_t g = 0; g < matrix.gene_names.size(); ++g)
    for (std::size_t s : kept) by_gene.push_back(matrix.by_gene[g * samples + s]);
  std::vector<std::string> names;
  names.reserve(kept.size());
  // Names are moved out, so each index may stand in `kept` only once.
  for (std::size_t s : kept) names.push_back(std::move(matrix.sample_names[s]));
  matrix.by_gene = std::move(by_gene);
  matrix.sample_names = std::move(names);
}

// The counts come as long long so that they can be compared before genes() and samples() narrow
// them to int; INT_MAX itself passes.
void check_table_size(const std::string& what, long long genes, long long samples) {
  if (genes > INT_MAX || samples > INT_MAX)
    common::fail(common::Fault::input_file, what + ": " + std::to_string(genes) + " genes and " +
                                                std::to_string(samples) +
                                                " samples are more than a sample table can count");
}

}  // namespace sampletable
