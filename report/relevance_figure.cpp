/*
 * Draws a line chart of relevance against rank on a logarithmic axis and marks the clusters' genes
 * on it. Every gene is first turned into a page point stored by rank; a thinned copy of these
 * points makes the curve, while the full list places the circles. The text is composed after the
 * thinning because it states how many points were drawn. Later elements cover earlier ones in SVG,
 * so the order of band, axes, curve, members and leaders matters.
 */
#include "report/relevance_figure.hpp"

#include <cmath>
#include <set>
#include <utility>

#include "report/figure_frame.hpp"
#include "svg/number_text.hpp"
#include "svg/scale.hpp"

namespace report {
namespace {

constexpr double figure_height = 470;
constexpr PlotArea area{90, 80, 1170, 400};

struct Point {
  double x, y;
};

// The points of the curve that stay visible: of each run of ranks on the same half unit
// across, the first, the lowest, the highest and the last, in rank order.
std::vector<Point> visible_points(const std::vector<Point>& points) {
  std::vector<Point> kept;
  std::size_t start = 0;
  while (start < points.size()) {
    // Columns are half a unit wide: x = 90.3 gives floor(180.6) = 180 and x = 90.6 gives 181, so
    // those two fall into different runs.
    const double column = std::floor(points[start].x * 2);
    std::size_t end = start;
    std::size_t lowest = start, highest = start;
    while (end < points.size() && std::floor(points[end].x * 2) == column) {
      if (points[end].y > points[lowest].y) lowest = end;  // page y grows downwards
      if (points[end].y < points[highest].y) highest = end;
      ++end;
    }
    // The set drops repeats and sorts by index: a run of one point keeps one, a longer run at most
    // four, still in rank order. Keeping the extremes preserves the height of the stroke that the
    // full line would draw in this column.
    std::set<std::size_t> chosen{start, lowest, highest, end - 1};
    for (std::size_t i : chosen) kept.push_back(points[i]);
    start = end;
  }
  return kept;
}

// Writes the pairs as x,y separated by single blanks, a form the points attribute of a polyline
// takes.
std::string points_text(const std::vector<Point>& points) {
  std::string text;
  for (const Point& p : points) {
    if (!text.empty()) text += ' ';
    text += svg::number_text(p.x) + "," + svg::number_text(p.y);
  }
  return text;
}

// Needs a ranking with at least one gene, since it names the top one. The remark on shared strokes
// is added only when drawn, the number of points left after thinning, is below the ranking's size.
FigureText relevance_text(const ResultFolder& folder, const GeneLabels& labels, std::size_t drawn) {
  const int genes = folder.gene_count();
  const int k = folder.cluster_count();
  int members = 0, zero = 0;
  // Leaders are left out of the count: clusters of 4 and 1 genes add 3 and 0.
  for (const auto& cluster : folder.clusters) members += static_cast<int>(cluster.size()) - 1;
  for (const RankedGene& ranked : folder.ranking) zero += ranked.relevance == 0 ? 1 : 0;
  const RankedGene& top = folder.ranking.front();
  FigureText text;
  text.id = "figure-relevance";
  text.title = "Relevance: dependency degree of every gene by rank";
  text.description =
      "Line chart of the dependency degree (0 to 1) of each of the " + svg::grouped_integer(genes) +
      " genes against its rank by relevance, on a logarithmic rank axis (rank 1 the most "
      "relevant). The most relevant gene, " +
      labels.full_label(top.gene) + ", has dependency degree " + svg::fixed_text(top.relevance, 6) +
      "; " + svg::grouped_integer(zero) + " genes have dependency degree 0. Red dots mark the " +
      std::to_string(k) + " cluster leaders, grey rings the " + svg::grouped_integer(members) +
      " other cluster members; the shaded band covers ranks 1 to " + std::to_string(k) +
      ", the genes of the first heatmap.";
  if (drawn < folder.ranking.size())
    text.description += " The line is drawn through " +
                        svg::grouped_integer(static_cast<long long>(drawn)) + " of the " +
                        svg::grouped_integer(genes) +
                        " points: ranks that share a half pixel across are drawn as one stroke.";
  text.caption =
      "The dependency degree is the share of samples whose value of the gene lies in exactly one "
      "class's value range. Hover over a red dot for the leader's name, rank and degree.";
  return text;
}

void draw_legend(svg::Writer& out, int k) {
  // Above the plot, right-aligned: the curve fills the top left of the plot itself.
  const double y = area.top - 14;
  // The entries step by fixed widths, not by measured text: they start 560, 390, 270 and 145 units
  // left of the plot's right edge, so longer wording needs new steps.
  double x = area.right - 560;
  out.open("g", svg::Attributes().set("class", "legend"));
  // The marks sit 4 units above y, the text baseline, to line up with the middle of the letters.
  out.leaf("line", svg::Attributes()
                       .set("class", "curve")
                       .set("x1", x)
                       .set("y1", y - 4)
                       .set("x2", x + 24)
                       .set("y2", y - 4));
  out.element("text", svg::Attributes().set("x", x + 30).set("y", y), "dependency degree");
  x += 170;
  out.leaf("circle",
           svg::Attributes().set("class", "leader").set("cx", x).set("cy", y - 4).set("r", 4));
  out.element("text", svg::Attributes().set("x", x + 10).set("y", y), "cluster leader");
  x += 120;
  out.leaf("circle",
           svg::Attributes().set("class", "member").set("cx", x).set("cy", y - 4).set("r", 2.5));
  out.element("text", svg::Attributes().set("x", x + 10).set("y", y), "cluster member");
  x += 125;
  legend_square(out, x, y, "top-band", "ranks 1-" + std::to_string(k));
  out.close();
}

}  // namespace

void write_relevance_figure(svg::Writer& out, const ResultFolder& folder,
                            const GeneLabels& labels) {
  const int genes = folder.gene_count();
  const int k = folder.cluster_count();
  const svg::LogScale x_scale(1, genes, area.left, area.right);
  // Bottom is passed before top because page y grows downwards: 0 lands on the lower edge and 1 on
  // the upper.
  const svg::LinearScale y_scale(0, 1, area.bottom, area.top);

  // Entry r belongs to rank r + 1, and the circles below look points up by rank, so this list must
  // stay whole and in ranking order. Counting from 1 also suits the logarithmic scale, which has
  // no place for 0.
  std::vector<Point> points;
  points.reserve(folder.ranking.size());
  for (std::size_t r = 0; r < folder.ranking.size(); ++r)
    points.push_back({x_scale(static_cast<double>(r + 1)), y_scale(folder.ranking[r].relevance)});
  const std::vector<Point> drawn = visible_points(points);

  const FigureText text = relevance_text(folder, labels, drawn.size());
  open_figure(out, text, figure_height,
              svg::Attributes().set("data-genes", genes).set("data-points", drawn.size()));
  if (drawn.size() < points.size())
    write_subtitle(out, "Drawn through " +
                            svg::grouped_integer(static_cast<long long>(drawn.size())) + " of " +
                            svg::grouped_integer(genes) +
                            " points: ranks on the same half pixel form one stroke.");

  if (k > 0) {
    // Rank 1 lies on the left edge of the plot, so with k = 1 the band would have no width; it
    // gets at least 2 units.
    const double band_end = std::fmax(x_scale(k), area.left + 2);
    draw_box(out, "top-band", area.left, area.top, band_end - area.left, area.bottom - area.top);
  }
  draw_y_axis(out, area, y_scale.ticks(5), "dependency degree (share of samples, 0-1)", true);
  draw_x_axis(out, area, x_scale.ticks(),
              "rank by relevance (1 = most relevant; logarithmic axis)");
  out.leaf("polyline", svg::Attributes().set("class", "curve").set("points", points_text(drawn)));

  // Members first so that the leaders stay on top; members on one pixel are drawn once.
  out.open("g", svg::Attributes().set("class", "members"));
  // Shared by all clusters and keyed by rounded position: (200.2, 310.4) and (199.8, 309.9) both
  // become (200, 310), so the second circle is skipped.
  std::set<std::pair<long, long>> drawn_members;
  // The inner loop starts at 1 because index 0 is the leader, drawn in the next group.
  for (const auto& cluster : folder.clusters)
    for (std::size_t i = 1; i < cluster.size(); ++i) {
      // Gene numbers and ranks both count from 1: if gene 7 has rank 3, rank_of_gene[6] is 3 and
      // its point is points[2].
      const Point& p = points[static_cast<std::size_t>(
          folder.rank_of_gene[static_cast<std::size_t>(cluster[i].gene - 1)] - 1)];
      if (!drawn_members.emplace(std::lround(p.x), std::lround(p.y)).second) continue;
      out.leaf(
          "circle",
          svg::Attributes().set("class", "member").set("cx", p.x).set("cy", p.y).set("r", 2.5));
    }
  out.close();
  out.open("g", svg::Attributes().set("class", "leaders"));
  for (std::size_t c = 0; c < folder.clusters.size(); ++c) {
    const int gene = folder.clusters[c].front().gene;
    const int rank = folder.rank_of_gene[static_cast<std::size_t>(gene - 1)];
    const Point& p = points[static_cast<std::size_t>(rank - 1)];
    // Opened instead of written as a leaf because the title child inside is what browsers show on
    // hover.
    out.open("circle",
             svg::Attributes().set("class", "leader").set("cx", p.x).set("cy", p.y).set("r", 4));
    out.element(
        "title",
        "cluster " + std::to_string(c + 1) + " leader: " + labels.full_label(gene) + ", rank " +
            std::to_string(rank) + ", dependency degree " +
            svg::fixed_text(folder.ranking[static_cast<std::size_t>(rank - 1)].relevance, 6));
    out.close();
  }
  out.close();
  // A folder without clusters gets neither the band nor the legend.
  if (k > 0) draw_legend(out, k);
  close_figure(out, text);
}

}  // namespace report
