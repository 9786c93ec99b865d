// The relevance curve: every gene's dependency degree against its rank, the cluster
// leaders and members marked.
#pragma once

#include "report/gene_labels.hpp"
#include "report/result_folder.hpp"
#include "svg/writer.hpp"

namespace report {

// Writes the figure (id "figure-relevance"). The rank axis is logarithmic; ranks that
// fall on the same half unit of the page are drawn as one vertical stroke (first, lowest,
// highest and last point), which the figure states.
void write_relevance_figure(svg::Writer& out, const ResultFolder& folder, const GeneLabels& labels);

}  // namespace report
