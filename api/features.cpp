// The features a kept selection gives other samples, computed by geneclust-cv's own code on the
// few genes the selection uses.
#include <algorithm>
#include <string>

#include "api/geneclust_api.hpp"
#include "api/matrix_input.hpp"
#include "common/base/failure.hpp"
#include "crossval/selection_features.hpp"

namespace api {

// The number of clusters sets k: 3 clusters keep the first 3 genes of the ranking. The minimum
// stops the copy at the end of a shorter ranking; such a model then has fewer relevant genes than
// clusters, which used_genes refuses.
FeatureModel feature_model(const Selection& selection) {
  FeatureModel model;
  model.genes = selection.genes;
  const auto k = selection.clusters.size();
  model.relevant.assign(selection.ranking.begin(),
                        selection.ranking.begin() +
                            static_cast<std::ptrdiff_t>(std::min(k, selection.ranking.size())));
  model.clusters = selection.clusters;
  model.moments = selection.moments;
  return model;
}

namespace {

void refuse_model(const std::string& why) {
  common::fail(common::Fault::usage_error, "the selection to apply is not whole: " + why);
}

// The genes the model reads, ascending, each checked against the model's gene count.
std::vector<int> used_genes(const FeatureModel& model) {
  // A negative gene count is tested before the cast, which would turn it into a huge number. Once
  // the moments match the gene count, the range check below also keeps every later lookup in
  // model.moments within bounds.
  if (model.genes < 0 || static_cast<std::size_t>(model.genes) != model.moments.size())
    refuse_model("it holds " + std::to_string(model.moments.size()) + " moments for " +
                 std::to_string(model.genes) + " genes");
  if (model.relevant.size() != model.clusters.size())
    refuse_model(std::to_string(model.relevant.size()) + " relevant genes for " +
                 std::to_string(model.clusters.size()) + " clusters");
  // Duplicates are expected here, since a gene can be relevant and also lead or join a cluster;
  // they are removed at the end.
  std::vector<int> used(model.relevant);
  for (const Cluster& cluster : model.clusters) {
    used.push_back(cluster.leader);
    for (const Member& member : cluster.members) {
      used.push_back(member.gene);
      if (member.sign != 1 && member.sign != -1)
        refuse_model("gene " + std::to_string(member.gene + 1) + " has the sign " +
                     std::to_string(member.sign));
    }
  }
  for (int g : used)
    if (g < 0 || g >= model.genes)
      refuse_model("gene " + std::to_string(g + 1) + " is not one of its " +
                   std::to_string(model.genes) + " genes");
  // std::unique drops only neighbouring repeats, so the sort comes first: 7, 2, 7, 4 becomes 2, 4,
  // 7. The binary search in features() relies on this ascending order too.
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  return used;
}

}  // namespace

// The model is validated before it is compared with the matrix, so a broken model is reported as
// such and not as a mismatch with the table. A matrix without samples passes the shape check.
Features features(const Matrix& x, const FeatureModel& model, int threads) {
  require_shape(x.samples, x.genes, Empty::allowed);
  const std::vector<int> used = used_genes(model);
  if (x.genes != model.genes)
    common::fail(common::Fault::input_file, "the table has " + std::to_string(x.genes) +
                                                " genes, the selection was made on " +
                                                std::to_string(model.genes));
  common::ThreadPool pool(thread_count(threads));
  // The whole matrix is searched, so a bad value in a gene the model does not use is refused as
  // well.
  require_finite(x, "the features of a selection", pool);

  // The used genes alone, renumbered 1, 2, ... in the engine's terms.
  const int samples = static_cast<int>(x.samples);
  // With used genes 2, 4, 7, gene 4 becomes 2. The search gives the right number only for a gene
  // in `used`, which holds for all callers below because used_genes collected the same relevant
  // genes, leaders and members.
  const auto compact = [&used](int gene) {
    return static_cast<int>(std::lower_bound(used.begin(), used.end(), gene) - used.begin()) + 1;
  };
  common::RowMatrix<double> raw(common::row_matrix_routine<double>(), static_cast<int>(used.size()),
                                samples);
  std::vector<geneclust::GeneMoments> moments;
  // Row u of `raw` and entry u of `moments` describe the same gene, whose compact number is u + 1;
  // both must be filled in this order.
  for (std::size_t u = 0; u < used.size(); ++u) {
    const int gene = used[u];
    for (int s = 0; s < samples; ++s) raw[static_cast<int>(u)][s] = x.at(s, gene);
    const Moments m = model.moments[static_cast<std::size_t>(gene)];
    moments.push_back({m.mean, m.deviation});
  }
  geneclust::Selection selection;
  selection.samples = samples;
  // The model keeps no relevances, so 0.0 fills that field; the ranking order alone carries the
  // information.
  for (int gene : model.relevant) selection.ranking.push_back({compact(gene), 0.0});
  for (const Cluster& cluster : model.clusters) {
    // The reference is used only until the next emplace_back, which may move the clusters.
    geneclust::GeneCluster& to = selection.clusters.emplace_back();
    to.leader = compact(cluster.leader);
    for (const Member& member : cluster.members)
      to.members.push_back({compact(member.gene), member.sign, member.degree});
  }

  crossval::SelectionFeatures found;
  crossval::selection_features(raw, samples, moments, selection, found);
  Features out;
  out.samples = samples;
  out.count = found.count;
  out.relevant = std::move(found.relevant);
  out.mean = std::move(found.mean);
  return out;
}

}  // namespace api
