#include "crossval/fold_basis.hpp"

#include <cmath>
#include <string>

#include "common/base/failure.hpp"
#include "common/base/target_clones.hpp"

namespace crossval {

namespace {

constexpr int moment_lanes = 8;

typedef double lane4 __attribute__((vector_size(32)));

// Gene l's value at `row` in lane l of the low (genes 0-3) or high (4-7) half; by reference,
// as the generic build passes no 32-byte vector in a register.
[[gnu::always_inline]] inline void load_values(const double* const* values, int row, lane4& low,
                                               lane4& high) {
  low = lane4{values[0][row], values[1][row], values[2][row], values[3][row]};
  high = lane4{values[4][row], values[5][row], values[6][row], values[7][row]};
}

// The moments of eight genes at once: each gene's two sums still run in row order, as
// gene_moments runs them, one gene per vector lane (each lane rounds as the scalar sum would),
// so that eight independent chains keep the adder busy where one chain would wait on itself.
GENECLUST_CLONES("avx2", "default")
void eight_moments(const double* const* values, std::span<const int> rows,
                   geneclust::GeneMoments* out) {
  const double count = static_cast<double>(rows.size());
  lane4 sum_low = {}, sum_high = {};
  for (int row : rows) {
    lane4 low, high;
    load_values(values, row, low, high);
    sum_low = sum_low + low;
    sum_high = sum_high + high;
  }
  const lane4 mean_low = sum_low / count;
  const lane4 mean_high = sum_high / count;
  lane4 ss_low = {}, ss_high = {};
  for (int row : rows) {
    lane4 low, high;
    load_values(values, row, low, high);
    const lane4 d_low = low - mean_low;
    const lane4 d_high = high - mean_high;
    ss_low = ss_low + d_low * d_low;
    ss_high = ss_high + d_high * d_high;
  }
  for (int l = 0; l < 4; ++l) {
    out[l] = {mean_low[l], std::sqrt(ss_low[l] / count)};
    out[l + 4] = {mean_high[l], std::sqrt(ss_high[l] / count)};
  }
}

}  // namespace

void training_moments(const common::SampleTable<double>& table, std::span<const int> rows,
                      const std::string& where, std::vector<geneclust::GeneMoments>& moments) {
  moments.resize(static_cast<std::size_t>(table.genes));
  int g0 = 0;
  for (; g0 + moment_lanes <= table.genes; g0 += moment_lanes) {
    const double* values[moment_lanes];
    for (int l = 0; l < moment_lanes; ++l) values[l] = table.by_gene[g0 + l];
    eight_moments(values, rows, moments.data() + g0);
  }
  for (; g0 < table.genes; ++g0)
    moments[static_cast<std::size_t>(g0)] = geneclust::gene_moments(table.by_gene[g0], rows);
  for (int g = 0; g < table.genes; ++g) {
    const geneclust::GeneMoments m = moments[static_cast<std::size_t>(g)];
    if (!std::isfinite(m.mean) || !std::isfinite(m.deviation))
      common::fail(common::Fault::input_file,
                   where + "gene " + std::to_string(g + 1) +
                       ": its values are too large to normalise (their mean or deviation is "
                       "beyond the range of double precision)");
  }
}

void prepare_basis(const common::SampleTable<double>& table, std::vector<int> held,
                   std::vector<int> training, const std::string& where, FoldBasis& basis) {
  basis.held = std::move(held);
  basis.training = std::move(training);
  training_moments(table, basis.training, where, basis.moments);
  // Normalised exactly as GeneColumns normalises each gene when the selection asks for it.
  const geneclust::GeneColumns on_demand(table.by_gene, basis.training, basis.moments);
  const std::size_t t = basis.training.size();
  basis.normalised.resize(static_cast<std::size_t>(table.genes) * t);
  for (int g = 0; g < table.genes; ++g) {
    double* column = basis.normalised.data() + static_cast<std::size_t>(g) * t;
    const double* values = on_demand.column(g, column);
    if (values != column) std::copy(values, values + t, column);
  }
}

std::vector<int> all_but(int samples, std::span<const int> held) {
  std::vector<int> rest;
  rest.reserve(static_cast<std::size_t>(samples) - held.size());
  std::size_t next = 0;
  for (int s = 0; s < samples; ++s) {
    if (next < held.size() && held[next] == s) {
      ++next;
      continue;
    }
    rest.push_back(s);
  }
  return rest;
}

}  // namespace crossval
