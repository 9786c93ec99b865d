#include "crossval/fold_basis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// Sixteen row sets a gene at a time, one set to a lane, each lane taking a sample's value only
// where the sample is in its set: each lane's two sums run over its set's rows in row order
// and round as gene_moments' do. The gene's values are read once for all sixteen.
constexpr int set_parts = 4;
constexpr int set_lanes = 4 * set_parts;

typedef std::int64_t mask4 __attribute__((vector_size(32)));

// Lane l of part l / 4 set where a sample is in set l of a group.
struct SetMask {
  mask4 part[set_parts];
};

// The moments of genes [from, to) over the sets of one group: in_set[s] says which sets hold
// sample s; set l has count[l] samples and goes to out[l][gene].
GENECLUST_CLONES("avx2", "default")
void group_moments(const common::RowMatrix<double>& by_gene, int samples, int from, int to,
                   const SetMask* in_set, const double* count, int lanes,
                   geneclust::GeneMoments* const* out) {
  lane4 counts[set_parts];
  for (int p = 0; p < set_parts; ++p)
    counts[p] = lane4{count[4 * p], count[4 * p + 1], count[4 * p + 2], count[4 * p + 3]};
  for (int g = from; g < to; ++g) {
    const double* values = by_gene[g];
    lane4 sum[set_parts] = {};
    for (int s = 0; s < samples; ++s) {
      const lane4 x = {values[s], values[s], values[s], values[s]};
      for (int p = 0; p < set_parts; ++p) sum[p] = in_set[s].part[p] ? sum[p] + x : sum[p];
    }
    lane4 mean[set_parts], ss[set_parts] = {};
    for (int p = 0; p < set_parts; ++p) mean[p] = sum[p] / counts[p];
    for (int s = 0; s < samples; ++s) {
      const lane4 x = {values[s], values[s], values[s], values[s]};
      for (int p = 0; p < set_parts; ++p) {
        const lane4 d = x - mean[p];
        ss[p] = in_set[s].part[p] ? ss[p] + d * d : ss[p];
      }
    }
    for (int l = 0; l < lanes; ++l)
      out[l][g] = {mean[l / 4][l % 4], std::sqrt(ss[l / 4][l % 4] / count[l])};
  }
}

void require_finite(std::span<const geneclust::GeneMoments> moments, const std::string& where) {
  for (std::size_t g = 0; g < moments.size(); ++g) {
    const geneclust::GeneMoments m = moments[g];
    if (!std::isfinite(m.mean) || !std::isfinite(m.deviation))
      common::fail(common::Fault::input_file,
                   where + "gene " + std::to_string(g + 1) +
                       ": its values are too large to normalise (their mean or deviation is "
                       "beyond the range of double precision)");
  }
}

}  // namespace

std::vector<std::vector<geneclust::GeneMoments>> moments_of_sets(
    const common::SampleTable<double>& table, std::span<const std::vector<int>> row_sets,
    common::ThreadPool& pool) {
  std::vector<std::vector<geneclust::GeneMoments>> moments(row_sets.size());
  for (auto& set : moments) set.resize(static_cast<std::size_t>(table.genes));
  const auto samples = static_cast<std::size_t>(table.samples);
  constexpr int genes_per_task = 64;
  const int tasks = (table.genes + genes_per_task - 1) / genes_per_task;
  std::vector<SetMask> in_set(samples);
  for (std::size_t first = 0; first < row_sets.size(); first += set_lanes) {
    const int lanes = static_cast<int>(std::min<std::size_t>(set_lanes, row_sets.size() - first));
    std::fill(in_set.begin(), in_set.end(), SetMask{});
    double count[set_lanes];
    std::fill(count, count + set_lanes, 1.0);
    geneclust::GeneMoments* out[set_lanes];
    for (int l = 0; l < lanes; ++l) {
      const std::vector<int>& rows = row_sets[first + static_cast<std::size_t>(l)];
      for (int row : rows) in_set[static_cast<std::size_t>(row)].part[l / 4][l % 4] = -1;
      count[l] = static_cast<double>(rows.size());
      out[l] = moments[first + static_cast<std::size_t>(l)].data();
    }
    // Per gene and sample: two sums of sixteen lanes.
    const int width = pool.threads_for(4.0 * table.genes * table.samples);
    pool.run(
        tasks,
        [&](int task, int) {
          group_moments(table.by_gene, table.samples, task * genes_per_task,
                        std::min(table.genes, (task + 1) * genes_per_task), in_set.data(), count,
                        lanes, out);
        },
        width);
  }
  return moments;
}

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
  require_finite(moments, where);
}

void prepare_basis(const common::SampleTable<double>& table, std::vector<int> held,
                   std::vector<int> training, const std::string& where, FoldBasis& basis,
                   const std::vector<geneclust::GeneMoments>* moments) {
  basis.held = std::move(held);
  basis.training = std::move(training);
  if (moments) {
    basis.moments = *moments;
    require_finite(basis.moments, where);
  } else {
    training_moments(table, basis.training, where, basis.moments);
  }
  // Normalised exactly as GeneColumns normalises each gene when the selection asks for it.
  const geneclust::GeneColumns on_demand(table.by_gene, basis.training, basis.moments);
  const std::size_t t = basis.training.size();
  grow_for(basis.normalised, static_cast<std::size_t>(table.genes) * t,
           static_cast<std::size_t>(table.genes) * (t + basis.held.size()));
  for (int g = 0; g < table.genes; ++g) {
    double* column = basis.normalised.data() + static_cast<std::size_t>(g) * t;
    const double* values = on_demand.column(g, column);
    if (values != column) std::copy(values, values + t, column);
  }
}

void grow_for(std::vector<double>& storage, std::size_t count, std::size_t most) {
  if (storage.capacity() < count) {
    // Nothing in it is kept: dropped first, it is neither copied nor held twice.
    std::vector<double>().swap(storage);
    storage.reserve(std::max(count, most));
  }
  storage.resize(count);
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
