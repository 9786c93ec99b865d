// Selection stability across the folds: for each gene chosen in any fold, the share of
// folds that chose it, as leader or as member, most stable first.
#pragma once

#include "report/cv_results.hpp"
#include "report/gene_labels.hpp"
#include "report/result_folder.hpp"
#include "svg/writer.hpp"

namespace report {

// At most this many genes get a bar; the figure says how many more there are.
inline constexpr std::size_t stability_max_rows = 50;

// Writes the figure (id "figure-stability"). Genes that are also in a cluster of `folder`
// (grown on all samples) are marked.
void write_stability_figure(svg::Writer& out, const CvResults& results, const ResultFolder& folder,
                            const GeneLabels& labels);

}  // namespace report
