/*
 * Draws a horizontal bar chart of how often cross-validation chose each gene. The ranking is
 * computed once and cut to the rows that fit; the note, the description and the bars all work from
 * that same ranking and row count, so their numbers agree. One plot area and one percentage scale
 * place the legend, the rows and the axis. The figure is opened first and closed last, with the
 * drawing written in between.
 */
#include "report/stability_figure.hpp"

#include <algorithm>

#include "report/figure_frame.hpp"
#include "svg/number_text.hpp"
#include "svg/scale.hpp"

namespace report {
namespace {

// A bar of 11 is centred in a row of 16, which leaves 2.5 free above and below it.
constexpr double row_height = 16;
constexpr double bar_height = 11;
// Upper edge of the first row. The legend is placed by subtracting from this value, so moving it
// moves the legend too.
constexpr double plot_top = 84;

// A diamond 10 units high centred on (x, y), as path data.
std::string diamond(double x, double y) {
  // Starts at the top corner, then takes three relative steps and closes. Centred on (10, 20), the
  // path begins at (10, 15) and passes (15, 20), (10, 25) and (5, 20).
  std::string path = "M";
  path += svg::number_text(x);
  path += ' ';
  path += svg::number_text(y - 5);
  path += "l5 5l-5 5l-5 -5z";
  return path;
}

// Which genes are in a cluster grown on all samples, by gene - 1.
std::vector<bool> clustered_genes(const ResultFolder& folder) {
  // Gene numbers start at 1 and positions at 0, hence the - 1 here and at the lookup. Each cluster
  // gene must lie within the folder's gene count, as the index is not checked.
  std::vector<bool> clustered(static_cast<std::size_t>(folder.gene_count()), false);
  for (const auto& cluster : folder.clusters)
    for (const ClusterGene& gene : cluster)
      clustered[static_cast<std::size_t>(gene.gene - 1)] = true;
  return clustered;
}

// The sentence under the title: how many of the chosen genes have a bar.
std::string stability_note(const std::vector<StableGene>& ranking, std::size_t shown,
                           const std::string& folds) {
  if (ranking.empty()) return "No gene was chosen in any fold.";
  if (shown < ranking.size()) {
    // Relies on the ranking running from most to least often chosen: the first gene without a bar
    // then has the highest count of those hidden, which makes "at most" true for the rest.
    const StableGene& first_hidden = ranking[shown];
    return "The " + std::to_string(shown) + " most often chosen of " +
           svg::grouped_integer(static_cast<long long>(ranking.size())) + " genes; the other " +
           svg::grouped_integer(static_cast<long long>(ranking.size() - shown)) +
           " were chosen in at most " +
           std::to_string(first_hidden.choice.leader + first_hidden.choice.member) + " of " +
           folds + " folds.";
  }
  return "All " + svg::grouped_integer(static_cast<long long>(ranking.size())) +
         " genes chosen in any fold, the most often chosen first.";
}

FigureText stability_text(const std::vector<StableGene>& ranking, std::size_t shown,
                          const std::string& folds, const std::string& note,
                          const GeneLabels& labels) {
  FigureText text;
  text.id = "figure-stability";
  text.title = "Selection stability: share of the " + folds + " folds that chose each gene";
  text.description = "Horizontal bar chart, one bar per gene, of the share of the " + folds +
                     " cross-validation folds in which the gene was chosen, as a cluster leader "
                     "(dark) or as a member (light). " +
                     note;
  // Names up to five genes in one sentence: the first opens it, the others follow after
  // semicolons, and the full stop is added only if there was a gene to name.
  for (std::size_t i = 0; i < std::min<std::size_t>(shown, 5); ++i)
    text.description += (i == 0 ? " Most stable: " : "; ") +
                        labels.full_label(ranking[i].choice.gene) + " in " +
                        std::to_string(ranking[i].choice.leader + ranking[i].choice.member) +
                        " of " + folds + " folds";
  if (shown > 0) text.description += ".";
  text.caption =
      "A gene chosen in most folds is picked whatever samples are left out; a gene chosen in few "
      "folds owes its place to particular samples. Diamonds mark genes that are also in the "
      "clusters grown on all samples.";
  return text;
}

// The legend above the bars, and the title of the column of gene names.
void write_legend(svg::Writer& out, const PlotArea& area) {
  out.open("g", svg::Attributes().set("class", "legend"));
  // The x returned for one entry is where the next one starts, so the entries follow each other
  // without fixed positions.
  double x = legend_square(out, area.left, plot_top - 14, "led", "as cluster leader");
  x = legend_square(out, x, plot_top - 14, "joined", "as cluster member");
  // diamond() takes a centre, so x + 5 puts its left tip at x. Its right tip is at x + 10, which
  // leaves 6 units before the text.
  out.leaf("path",
           svg::Attributes().set("class", "clustered").set("d", diamond(x + 5, plot_top - 18)));
  out.element("text", svg::Attributes().set("x", x + 16).set("y", plot_top - 14),
              "also in a cluster grown on all samples");
  out.close();
  out.element("text",
              svg::Attributes()
                  .set("class", "axis-title")
                  .set("x", area.left - 24)
                  .set("y", plot_top - 14)
                  .set("text-anchor", "end"),
              "gene");
}

// The row of gene `row` of the ranking: its name, its diamond when it is in a cluster, the
// bar of the folds that chose it as leader and as member, and the count at the bar's end.
void write_gene_row(svg::Writer& out, const StableGene& gene, std::size_t row, bool clustered,
                    const CvResults& results, const PlotArea& area, const svg::LinearScale& x_scale,
                    const GeneLabels& labels) {
  const std::string folds = std::to_string(results.folds);
  const FoldChoice& choice = gene.choice;
  const double y = plot_top + static_cast<double>(row) * row_height;
  const double bar_y = y + (row_height - bar_height) / 2;
  // Writing 100.0 first keeps the division in floating point. With 10 folds, 6 as leader and a
  // share of 0.8, the dark part ends at 60 % and the light part runs on to 80 %.
  const double led_end = x_scale(100.0 * choice.leader / results.folds);
  const double chosen_end = x_scale(100.0 * gene.share);
  const int chosen = choice.leader + choice.member;
  out.open("g", svg::Attributes().set("class", "gene"));
  // Browsers show a title element inside an SVG group as its tooltip, so the exact counts are
  // there on hovering over the row.
  out.element("title", labels.full_label(choice.gene) + ": chosen in " + std::to_string(chosen) +
                           " of " + folds + " folds (leader in " + std::to_string(choice.leader) +
                           ", member in " + std::to_string(choice.member) +
                           "); among the first k in " + std::to_string(choice.top));
  // The name ends 24 units left of the bars. The diamond, centred 12 units left, covers 17 to 7
  // and so fits between name and bar.
  write_label_before(out, area.left - 24, y + row_height / 2, labels.described_label(choice.gene));
  if (clustered)
    out.leaf("path", svg::Attributes()
                         .set("class", "clustered")
                         .set("d", diamond(area.left - 12, y + row_height / 2 - 0)));
  // A part with no folds is skipped instead of drawn with no width. For a gene that never led,
  // led_end is the left edge, so the light part starts there.
  if (choice.leader > 0) draw_box(out, "led", area.left, bar_y, led_end - area.left, bar_height);
  if (choice.member > 0) draw_box(out, "joined", led_end, bar_y, chosen_end - led_end, bar_height);
  out.element(
      "text",
      svg::Attributes().set("x", chosen_end + 6).set("y", y + row_height / 2).set("dy", "0.32em"),
      std::to_string(chosen) + " of " + folds + " (" + svg::number_text(100.0 * gene.share, 0) +
          " %)");
  out.close();
}

}  // namespace

void write_stability_figure(svg::Writer& out, const CvResults& results, const ResultFolder& folder,
                            const GeneLabels& labels) {
  const std::vector<StableGene> ranking = stability_ranking(results, folder.rank_of_gene);
  const std::size_t shown = std::min(ranking.size(), stability_max_rows);
  const std::vector<bool> clustered = clustered_genes(folder);
  // The plot is kept at least three rows high, so an empty or very short ranking still gets a
  // usable frame. No genes give a bottom of 84 + 3 * 16 = 132, and 50 genes give 884.
  const PlotArea area{300, plot_top, 1000,
                      plot_top + static_cast<double>(std::max<std::size_t>(shown, 3)) * row_height};
  const svg::LinearScale x_scale(0, 100, area.left, area.right);
  const std::string folds = std::to_string(results.folds);
  const std::string note = stability_note(ranking, shown, folds);
  const FigureText text = stability_text(ranking, shown, folds, note, labels);

  // The 64 units below the plot leave room for the axis and its title. The data attributes record
  // how many genes were ranked and how many were drawn.
  open_figure(out, text, area.bottom + 64,
              svg::Attributes().set("data-genes", ranking.size()).set("data-shown", shown));
  write_subtitle(out, note);
  write_legend(out, area);
  out.open("g", svg::Attributes().set("class", "bars"));
  for (std::size_t i = 0; i < shown; ++i)
    write_gene_row(out, ranking[i], i,
                   clustered[static_cast<std::size_t>(ranking[i].choice.gene - 1)], results, area,
                   x_scale, labels);
  out.close();
  draw_x_axis(out, area, x_scale.ticks(5),
              "share of the " + folds + " folds that chose the gene (%)");
  close_figure(out, text);
}

}  // namespace report
