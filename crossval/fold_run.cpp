#include "crossval/fold_run.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/base/failure.hpp"
#include "common/base/target_clones.hpp"
#include "crossval/full_distances.hpp"
#include "geneclust/engine.hpp"
#include "geneclust/gene_columns.hpp"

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

namespace {

// The features of the training samples, feature by feature (out[i * |T| + t]).
void gather_training(const std::vector<float>& features, int count, int samples,
                     std::span<const int> training, std::vector<float>& out) {
  const std::size_t t_count = training.size();
  out.resize(static_cast<std::size_t>(count) * t_count);
  for (int i = 0; i < count; ++i) {
    const float* row =
        features.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(samples);
    float* to = out.data() + static_cast<std::size_t>(i) * t_count;
    for (std::size_t t = 0; t < t_count; ++t) to[t] = row[training[t]];
  }
}

void gather_query(const std::vector<float>& features, int count, int samples, int sample,
                  std::vector<float>& query) {
  query.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    query[static_cast<std::size_t>(i)] =
        features[static_cast<std::size_t>(i) * static_cast<std::size_t>(samples) +
                 static_cast<std::size_t>(sample)];
}

}  // namespace

FoldOutcome run_fold(const CvSetup& setup, int fold, std::span<const int> held,
                     FoldScratch& scratch) {
  const common::SampleTable<double>& table = *setup.table;
  const int samples = table.samples;
  const auto n = static_cast<std::size_t>(samples);
  const int class_count = setup.classes->count();

  // The training samples: all but the fold's, in table order.
  std::vector<int>& training = scratch.training;
  training.clear();
  std::size_t next_held = 0;
  for (int s = 0; s < samples; ++s) {
    if (next_held < held.size() && held[next_held] == s) {
      ++next_held;
      continue;
    }
    training.push_back(s);
  }
  scratch.training_labels.clear();
  scratch.training_classes.clear();
  for (int s : training) {
    scratch.training_labels.push_back(table.labels[static_cast<std::size_t>(s)]);
    scratch.training_classes.push_back(setup.classes->sample_class[static_cast<std::size_t>(s)]);
  }

  // The selection, on the training samples as if they were a table of their own.
  training_moments(table, training, "fold " + std::to_string(fold + 1) + ": ", scratch.moments);
  const geneclust::GeneColumns columns(table.by_gene, training, scratch.moments);
  const int training_class_count =
      common::collect_class_symbols(std::span<const int>(scratch.training_labels)).count();
  const geneclust::Selection selection = geneclust::select_genes(
      columns, scratch.training_labels, training_class_count, setup.threshold, setup.pool);

  SelectionFeatures& features = scratch.features;
  selection_features(table.by_gene, samples, scratch.moments, selection, features);
  const int k = features.count;
  const auto t_count = static_cast<int>(training.size());
  gather_training(features.relevant, k, samples, training, scratch.relevant_training);
  gather_training(features.mean, k, samples, training, scratch.mean_training);

  FoldOutcome outcome;
  outcome.held.assign(held.begin(), held.end());
  // Rows of full distances, from the shared matrix or computed for this fold's samples.
  const float* rows = setup.full_distances.data();
  if (setup.full_distances.empty()) {
    scratch.distance_rows.resize(held.size() * n);
    full_distance_block(*setup.floats, samples, table.genes, held, scratch.distance_rows.data(),
                        scratch.chunk);
  }
  for (std::size_t b = 0; b < held.size(); ++b) {
    const int h = held[b];
    const float* row = setup.full_distances.empty() ? scratch.distance_rows.data() + b * n
                                                    : rows + static_cast<std::size_t>(h) * n;
    scratch.distances.resize(training.size());
    for (std::size_t t = 0; t < training.size(); ++t) scratch.distances[t] = row[training[t]];
    outcome.full.push_back(looeval::predicted_class(scratch.distances, scratch.training_classes,
                                                    class_count, scratch.vote));

    gather_query(features.relevant, k, samples, h, scratch.query);
    outcome.relevant.push_back(
        looeval::classify_query(scratch.relevant_training.data(), t_count, k, scratch.query.data(),
                                scratch.training_classes, class_count, scratch.vote));
    gather_query(features.mean, k, samples, h, scratch.query);
    outcome.mean.push_back(looeval::classify_query(scratch.mean_training.data(), t_count, k,
                                                   scratch.query.data(), scratch.training_classes,
                                                   class_count, scratch.vote));
  }

  for (const geneclust::GeneCluster& cluster : selection.clusters) {
    outcome.leaders.push_back(cluster.leader);
    for (const geneclust::ClusterMember& member : cluster.members)
      outcome.members.push_back(member.feature);
  }
  for (int i = 0; i < k; ++i)
    outcome.top.push_back(selection.ranking[static_cast<std::size_t>(i)].feature);
  return outcome;
}

}  // namespace crossval
