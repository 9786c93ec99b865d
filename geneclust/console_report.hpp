// What geneclust prints of a selection on its standard output.
#pragma once

#include "common/output/text_writer.hpp"
#include "geneclust/selection.hpp"

namespace geneclust {

// The trace of the walk: "\nRank::%d\t" as each cluster starts, then "\n%lf\t%lf\t%lf" per
// accepted member with the leader's relevance, the cluster's degree before the member and the
// degree it reached.
void print_trace(const Selection& selection, common::TextWriter& console);

// The summary: "\nNumber of Clusters:%3d", a line of 22 dashes, then per cluster
// "Rank:%d\tFeature:%d\tSimilarity:%d\tRelevance:%lf\n" with its number, its leader, its member
// count and the leader's relevance.
void print_summary(const Selection& selection, common::TextWriter& console);

}  // namespace geneclust
