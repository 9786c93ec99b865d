/*
 * Turns a finished selection into console text, reading it without changing it. Clusters are
 * numbered from 1 in their stored order, in the trace and the summary alike, so cluster n sits at
 * index n - 1.
 */
#include "geneclust/console_report.hpp"

namespace geneclust {

void print_trace(const Selection& selection, common::TextWriter& console) {
  for (int n = 1; n <= selection.cluster_count(); ++n) {
    const GeneCluster& cluster = selection.clusters[static_cast<std::size_t>(n - 1)];
    console.text("\nRank::");
    console.integer(n);
    console.text("\t");
    // Each row opens with its own newline, so the trace ends without one; the newline that starts
    // the summary closes its last row.
    for (std::size_t i = 0; i < cluster.members.size(); ++i) {
      console.text("\n");
      console.fixed(cluster.leader_relevance);
      console.text("\t");
      console.fixed(cluster.degree_before(i));
      console.text("\t");
      console.fixed(cluster.members[i].degree);
    }
  }
}

void print_summary(const Selection& selection, common::TextWriter& console) {
  console.text("\nNumber of Clusters:");
  // The width of 3 pads on the left: 7 clusters print as two spaces and a 7.
  console.integer(selection.cluster_count(), 3);
  console.text("\n----------------------\n");
  for (int n = 1; n <= selection.cluster_count(); ++n) {
    const GeneCluster& cluster = selection.clusters[static_cast<std::size_t>(n - 1)];
    console.text("Rank:");
    console.integer(n);
    console.text("\tFeature:");
    console.integer(cluster.leader);
    console.text("\tSimilarity:");
    console.integer(cluster.member_count());
    console.text("\tRelevance:");
    console.fixed(cluster.leader_relevance);
    console.text("\n");
  }
}

}  // namespace geneclust
