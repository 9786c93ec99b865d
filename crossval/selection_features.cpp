#include "crossval/selection_features.hpp"

#include "common/output/text_writer.hpp"
#include "common/table/number_parse.hpp"

namespace crossval {

float as_result_table_value(double value) {
  char text[common::format_fixed_capacity];
  const char* end = common::format_fixed(text, value, 6);
  float parsed = 0.0f;
  common::parse_real(std::string_view(text, static_cast<std::size_t>(end - text)), parsed);
  return parsed;
}

void selection_features(const common::RowMatrix<double>& raw, int samples,
                        std::span<const geneclust::GeneMoments> moments,
                        const geneclust::Selection& selection, SelectionFeatures& out) {
  const int k = selection.cluster_count();
  const auto n = static_cast<std::size_t>(samples);
  out.count = k;
  out.samples = samples;
  out.relevant.resize(static_cast<std::size_t>(k) * n);
  out.mean.resize(static_cast<std::size_t>(k) * n);
  const auto normalised = [&](int feature, int s) {
    const int gene = feature - 1;
    return geneclust::normalised_value(raw[gene][s], moments[static_cast<std::size_t>(gene)]);
  };
  for (int i = 0; i < k; ++i) {
    const int feature = selection.ranking[static_cast<std::size_t>(i)].feature;
    float* row = out.relevant.data() + static_cast<std::size_t>(i) * n;
    for (int s = 0; s < samples; ++s) row[s] = as_result_table_value(normalised(feature, s));
  }
  for (int c = 0; c < k; ++c) {
    const geneclust::GeneCluster& cluster = selection.clusters[static_cast<std::size_t>(c)];
    float* row = out.mean.data() + static_cast<std::size_t>(c) * n;
    for (int s = 0; s < samples; ++s) {
      double sum = normalised(cluster.leader, s);
      for (const geneclust::ClusterMember& member : cluster.members) {
        const double value = normalised(member.feature, s);
        sum = member.sign > 0 ? sum + value : sum - value;
      }
      row[s] = as_result_table_value(sum / cluster.member_count());
    }
  }
}

}  // namespace crossval
