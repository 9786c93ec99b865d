#include "clustering.hpp"

namespace geneclust {

// The stages arrive with the rough-set core.
void supervised_gene_clustering(const common::RowMatrix<double>&, std::span<const int>, int, int,
                                int, double, common::TextWriter&) {}

}  // namespace geneclust
