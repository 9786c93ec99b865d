// What a fold's samples alone decide, whatever the labels: which samples train and which are
// held out, the training samples' moments and every gene normalised with them. A permutation
// test runs many labellings on the same folds, and reuses this for each.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/base/thread_pool.hpp"
#include "common/table/sample_table.hpp"
#include "geneclust/gene_columns.hpp"
#include "geneclust/normalize.hpp"

namespace crossval {

struct FoldBasis {
  std::vector<int> held;      // the samples scored, in table order
  std::vector<int> training;  // the samples the selection is made on, in table order
  std::vector<geneclust::GeneMoments> moments;  // of every gene over the training samples
  std::vector<double> normalised;               // gene g's training values at g * training.size()
  // Distances over every feature from held-out sample b to every sample, at b * N, when the
  // run holds no matrix of them all.
  std::vector<float> distance_rows;

  geneclust::GeneColumns columns() const {
    return geneclust::GeneColumns(normalised.data(), static_cast<int>(moments.size()),
                                  static_cast<int>(training.size()));
  }
};

// The moments of every gene over `rows`. Fails with Fault::input_file naming the gene (and
// `where`, e.g. "fold 3: ", when not empty) when a mean or deviation is not finite.
void training_moments(const common::SampleTable<double>& table, std::span<const int> rows,
                      const std::string& where, std::vector<geneclust::GeneMoments>& moments);

// The moments of every gene over each of the `row_sets` (each ascending) at once, as
// training_moments gives them for each set but unchecked: moments[set][gene]. The table is read
// once for every set, not once a set. Genes are spread over `pool`.
std::vector<std::vector<geneclust::GeneMoments>> moments_of_sets(
    const common::SampleTable<double>& table, std::span<const std::vector<int>> row_sets,
    common::ThreadPool& pool);

// Fills `basis` for the samples `held` and `training` of `table`, reusing its storage; fails as
// training_moments does. `moments`, when given, are the training samples' (moments_of_sets).
void prepare_basis(const common::SampleTable<double>& table, std::vector<int> held,
                   std::vector<int> training, const std::string& where, FoldBasis& basis,
                   const std::vector<geneclust::GeneMoments>* moments = nullptr);

// Makes `storage` hold `count` values (what it held before is lost), making room for `most`
// when it must grow: a fold's storage grows once to the largest of the folds it will serve, not
// fold by fold, each growth copying and faulting in a table's worth.
void grow_for(std::vector<double>& storage, std::size_t count, std::size_t most);

// The samples 0 to samples - 1 but `held` (ascending).
std::vector<int> all_but(int samples, std::span<const int> held);

}  // namespace crossval
