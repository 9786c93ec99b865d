/*
 * Moves matrices, class numbers and selections between numpy and the in-memory interface. Input
 * arrays are checked and passed on as views of their own buffers, so they must outlive the call
 * that uses them, while results are copied into new arrays. A selection leaves as a dict of flat
 * arrays in which the clusters' members lie end to end, cut up by an offset array. The way back
 * reads that dict, checks that the lengths agree and rebuilds the nested clusters.
 */
#include "numpy_arrays.hpp"

#include <cstdint>
#include <string>

namespace geneclust_python {

// numpy counts strides in bytes and the interface in elements, hence the divisions by 8. A
// C-ordered 3 x 4 array has strides 32 and 8, which become 4 and 1; its transpose gives 1 and 4
// over the same memory.
api::Matrix matrix_of(const py::array& x, const char* name) {
  constexpr auto size = static_cast<py::ssize_t>(sizeof(double));
  // A float64 of native byte order, whichever dtype object stands for it (a memory-mapped
  // array's may be another than numpy's own).
  const py::dtype type = x.dtype();
  // A byte-swapped float64 has the same kind and item size, so only isnative tells it apart.
  const bool doubles =
      type.kind() == 'f' && type.itemsize() == size && type.attr("isnative").cast<bool>();
  // The dimension test must come first: strides(1) raises an index error on a 1-D array, and the
  // caller would not get the TypeError below.
  if (x.ndim() != 2 || !doubles || x.strides(0) % size != 0 || x.strides(1) % size != 0 ||
      reinterpret_cast<std::uintptr_t>(x.data()) % alignof(double) != 0)
    throw py::type_error(std::string(name) +
                         " must be an aligned 2-D float64 array of whole-element strides");
  return {static_cast<const double*>(x.data()), x.shape(0), x.shape(1), x.strides(0) / size,
          x.strides(1) / size};
}

// The span points into the buffer of `classes`, so that array must stay alive as long as the
// result is used.
api::Classes classes_of(const ClassArray& classes, int count,
                        const std::vector<std::string>& names) {
  if (classes.ndim() != 1) throw py::type_error("the class numbers must be a 1-D array");
  return {std::span<const int>(classes.data(), static_cast<std::size_t>(classes.shape(0))), count,
          names};
}

py::dict selection_dict(const api::Selection& selection) {
  // The offsets start with 0 and gain one entry per cluster, so there is one more than there are
  // clusters. Clusters of 2, 0 and 3 members give 0, 2, 2, 5; no clusters at all give a single 0.
  std::vector<int> leader, offset = {0}, member_gene, member_sign;
  std::vector<double> cluster_relevance, member_degree;
  for (const api::Cluster& cluster : selection.clusters) {
    leader.push_back(cluster.leader);
    cluster_relevance.push_back(cluster.relevance);
    for (const api::Member& member : cluster.members) {
      member_gene.push_back(member.gene);
      member_sign.push_back(member.sign);
      member_degree.push_back(member.degree);
    }
    // Taken after the cluster's members are appended: the end of this cluster and the start of the
    // next.
    offset.push_back(static_cast<int>(member_gene.size()));
  }
  std::vector<double> mean, deviation;
  for (const api::Moments& m : selection.moments) {
    mean.push_back(m.mean);
    deviation.push_back(m.deviation);
  }
  py::dict out;
  out["relevance"] = array_of(selection.relevance);
  out["ranking"] = array_of(selection.ranking);
  out["cluster_leader"] = array_of(leader);
  out["cluster_relevance"] = array_of(cluster_relevance);
  out["member_offset"] = array_of(offset);
  out["member_gene"] = array_of(member_gene);
  out["member_sign"] = array_of(member_sign);
  out["member_degree"] = array_of(member_degree);
  // The means lie cluster after cluster, which is the column order of a samples x clusters array,
  // so a straight copy puts them in place.
  out["means"] = columns_array(selection.means, selection.samples,
                               static_cast<int>(selection.clusters.size()));
  out["gene_mean"] = array_of(mean);
  out["gene_deviation"] = array_of(deviation);
  py::list warnings;
  for (const std::string& warning : selection.warnings) warnings.append(warning);
  out["warnings"] = warnings;
  return out;
}

namespace {

// Copies one entry out, converting its element type if needed. ensure() hands back an empty array
// instead of raising when the conversion fails, so that is tested before ndim().
template <class T>
std::vector<T> vector_of(const py::dict& from, const char* key) {
  if (!from.contains(key)) throw py::key_error(std::string("the selection has no ") + key);
  const auto values = py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(from[key]);
  if (!values || values.ndim() != 1)
    throw py::type_error(std::string("the selection's ") + key + " is not a 1-D array");
  return {values.data(), values.data() + values.shape(0)};
}

}  // namespace

api::FeatureModel feature_model_of(const py::dict& selection) {
  const auto relevant = vector_of<int>(selection, "ranking");
  const auto leader = vector_of<int>(selection, "cluster_leader");
  const auto offset = vector_of<int>(selection, "member_offset");
  const auto member_gene = vector_of<int>(selection, "member_gene");
  const auto member_sign = vector_of<int>(selection, "member_sign");
  const auto mean = vector_of<double>(selection, "gene_mean");
  const auto deviation = vector_of<double>(selection, "gene_deviation");
  // The first test also guarantees that `offset` has an entry, without which front() and back()
  // would be undefined.
  if (offset.size() != leader.size() + 1 || offset.front() != 0 ||
      static_cast<std::size_t>(offset.back()) != member_gene.size() ||
      member_sign.size() != member_gene.size() || deviation.size() != mean.size() ||
      relevant.size() < leader.size())
    throw py::value_error("the selection's arrays do not fit together");
  api::FeatureModel model;
  model.genes = static_cast<int>(mean.size());
  // Only as many top-ranked genes as there are clusters are kept: with 3 clusters, the first 3
  // entries of the ranking.
  model.relevant.assign(relevant.begin(),
                        relevant.begin() + static_cast<std::ptrdiff_t>(leader.size()));
  for (std::size_t c = 0; c < leader.size(); ++c) {
    api::Cluster& cluster = model.clusters.emplace_back();
    cluster.leader = leader[c];
    if (offset[c] > offset[c + 1])
      throw py::value_error("the selection's arrays do not fit together");
    for (int m = offset[c]; m < offset[c + 1]; ++m)
      cluster.members.push_back({member_gene[static_cast<std::size_t>(m)],
                                 member_sign[static_cast<std::size_t>(m)], 0.0});
  }
  // Entry g of both arrays belongs to gene g, so the order must be kept.
  for (std::size_t g = 0; g < mean.size(); ++g) model.moments.push_back({mean[g], deviation[g]});
  return model;
}

}  // namespace geneclust_python
