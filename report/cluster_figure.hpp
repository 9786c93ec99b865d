// The clusters: per cluster its size, split into the genes taken with a plus sign (the
// leader among them) and those taken negated, labelled by the leader.
#pragma once

#include "report/gene_labels.hpp"
#include "report/result_folder.hpp"
#include "svg/writer.hpp"

namespace report {

// Writes the figure (id "figure-clusters"): one horizontal stacked bar per cluster.
void write_cluster_figure(svg::Writer& out, const ResultFolder& folder, const GeneLabels& labels);

}  // namespace report
