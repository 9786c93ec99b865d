/*
 * Draws one horizontal bar per cluster, split into genes of positive sign and the rest, with the
 * leader's label on the left and the counts on the right. A first pass over the clusters finds the
 * largest size and the totals, because the x scale and the description need them before the figure
 * is opened. A second pass draws the rows in folder order, counting each cluster again with the
 * same helper, so bars and totals agree.
 */
#include "report/cluster_figure.hpp"

#include <algorithm>

#include "report/figure_frame.hpp"
#include "svg/number_text.hpp"
#include "svg/scale.hpp"

namespace report {
namespace {

constexpr double row_height = 16;
constexpr double bar_height = 11;
constexpr double plot_top = 76;

struct SignCounts {
  int plus = 0;  // the leader and the members of sign +1
  int minus = 0;
};

SignCounts count_signs(const std::vector<ClusterGene>& cluster) {
  SignCounts counts;
  // The leader is counted by its own stored sign like the members, so plus and minus together give
  // the cluster's size. A sign of 0 would count as minus.
  for (const ClusterGene& gene : cluster) (gene.sign > 0 ? counts.plus : counts.minus) += 1;
  return counts;
}

}  // namespace

void write_cluster_figure(svg::Writer& out, const ResultFolder& folder, const GeneLabels& labels) {
  const int k = folder.cluster_count();
  int largest = 0, total = 0, negated = 0;
  for (const auto& cluster : folder.clusters) {
    const SignCounts counts = count_signs(cluster);
    largest = std::max(largest, counts.plus + counts.minus);
    total += counts.plus + counts.minus;
    negated += counts.minus;
  }
  // The plot grows by 16 for each cluster but keeps the height of three rows at least, so that
  // with no cluster the note at plot_top + 20 still falls inside it.
  const PlotArea area{300, plot_top, 1060, plot_top + std::max(k, 3) * row_height};
  // At least 5 across, and no more ticks than genes across, so that ticks are whole numbers.
  const svg::LinearScale x_scale(0, std::max(largest, 5), area.left, area.right);

  FigureText text;
  text.id = "figure-clusters";
  text.title = "Clusters: size and sign make-up of each cluster";
  text.description =
      "Horizontal bar chart of the " + std::to_string(k) +
      " clusters, one bar each, labelled by "
      "the cluster's leader gene. A bar's length is the number of genes in the cluster, its "
      "leader included; the red part counts the genes taken as they are (sign +1), the blue part "
      "those taken negated (sign -1). The clusters hold " +
      svg::grouped_integer(total) + " genes, " + svg::grouped_integer(negated) +
      " of them negated; the largest holds " + std::to_string(largest) + ".";
  text.caption =
      "A member joins a cluster when adding it, with the sign that fits better, raises the "
      "relevance of the cluster's mean gene; a negated member rises where the leader falls.";
  open_figure(out, text, area.bottom + 64, svg::Attributes().set("data-clusters", k));
  if (k == 0)
    out.element("text",
                svg::Attributes().set("class", "note").set("x", area.left).set("y", plot_top + 20),
                "No cluster was grown.");

  double x = area.left;
  out.open("g", svg::Attributes().set("class", "legend"));
  x = legend_square(out, x, plot_top - 14, "plus",
                    "sign +1 (leader and members taken as they are)");
  legend_square(out, x, plot_top - 14, "minus", "sign -1 (members taken negated)");
  out.close();

  out.element("text",
              svg::Attributes()
                  .set("class", "axis-title")
                  .set("x", area.left - 8)
                  .set("y", plot_top - 14)
                  .set("text-anchor", "end"),
              "cluster and its leader gene");
  out.open("g", svg::Attributes().set("class", "bars"));
  for (int c = 0; c < k; ++c) {
    const auto& cluster = folder.clusters[static_cast<std::size_t>(c)];
    const SignCounts counts = count_signs(cluster);
    // The leader must be the first gene of its cluster. front() on an empty vector is undefined
    // behaviour, so each cluster needs at least one gene.
    const int leader = cluster.front().gene;
    const double y = plot_top + c * row_height;
    // The second box starts where the first ends, so its end is scaled from the sum of both
    // counts. If the largest cluster has 20 genes, one gene is 760 / 20 = 38 wide; 12 plus and 3
    // minus then end at 756 and 870.
    const double plus_end = x_scale(counts.plus);
    const double minus_end = x_scale(counts.plus + counts.minus);
    out.open("g", svg::Attributes().set("class", "cluster"));
    out.element("title", "cluster " + std::to_string(c + 1) + ", leader " +
                             labels.full_label(leader) + ": " +
                             std::to_string(counts.plus + counts.minus) + " genes, " +
                             std::to_string(counts.plus) + " of sign +1, " +
                             std::to_string(counts.minus) + " of sign -1");
    write_label_before(out, area.left - 8, y + row_height / 2,
                       std::to_string(c + 1) + ". " + labels.described_label(leader));
    const double bar_y = y + (row_height - bar_height) / 2;
    draw_box(out, "plus", area.left, bar_y, plus_end - area.left, bar_height);
    // A cluster without negated genes gets no second box, rather than one of zero width.
    if (counts.minus > 0) draw_box(out, "minus", plus_end, bar_y, minus_end - plus_end, bar_height);
    out.element(
        "text",
        svg::Attributes().set("x", minus_end + 6).set("y", y + row_height / 2).set("dy", "0.32em"),
        std::to_string(counts.plus + counts.minus) + " (" + std::to_string(counts.plus) + " +, " +
            std::to_string(counts.minus) + " \xE2\x88\x92)");
    out.close();
  }
  out.close();
  // The upper limit of the axis is at least 5, as in x_scale, and the tick request stops at 8: a
  // largest cluster of 2 asks for 5 ticks, one of 6 for 6, and one of 40 for 8.
  draw_x_axis(out, area, x_scale.ticks(std::min(std::max(largest, 5), 8)),
              "genes in the cluster (count, leader included)");
  close_figure(out, text);
}

}  // namespace report
