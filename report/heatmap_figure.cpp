/*
 * Draws the heatmap of genes by samples as SVG, with a class bar on top, row labels on the left
 * and a colour legend on the right. write_heatmap_figure first has the samples planned into
 * columns, then computes a Layout from that plan, and the drawing helpers share both, so bar and
 * cells line up. The height is worked out before the figure is opened, because the <svg> needs it
 * at once. When samples are merged, a cell shows the mean of its column's samples.
 */
#include "report/heatmap_figure.hpp"

#include <algorithm>
#include <cmath>

#include "report/colour_scale.hpp"
#include "report/sample_columns.hpp"
#include "svg/number_text.hpp"
#include "svg/scale.hpp"

namespace report {
namespace {

// The cells share 800 units of width; row labels end just left of them and the legend starts 40 to
// their right.
constexpr double cells_left = 260;
constexpr double cells_right = 1060;
constexpr double cells_top = 100;
constexpr double class_gap = 4;  // between the columns of two classes
constexpr double legend_left = 1100;

// Colours of the class bar, told apart from the heatmap's blue-white-red.
constexpr const char* class_colours[] = {"#1b9e77", "#7570b3", "#e6ab02", "#66a61e",
                                         "#a6761d", "#e7298a", "#666666", "#d95f02"};

struct Layout {
  double row_height;
  double column_width;
  std::vector<double> column_x;  // left edge of each column
};

Layout lay_out(const ColumnPlan& plan, int rows) {
  Layout layout;
  // Rows share about 560 units but stay between 8 and 18 high: 20 rows get 18, 40 get 14, and 100
  // get 8, so that the figure grows to hold them. Without rows the height is 0, which avoids the
  // division.
  layout.row_height = rows > 0 ? std::clamp(std::floor(560.0 / rows), 8.0, 18.0) : 0;
  // One gap fewer than there are classes, so the plan needs at least one group: size() - 1 is
  // unsigned. With 3 classes and 100 columns, the gaps take 8 and a column is 792 / 100 = 7.92
  // wide.
  const double gaps = class_gap * static_cast<double>(plan.groups.size() - 1);
  layout.column_width = (cells_right - cells_left - gaps) /
                        static_cast<double>(std::max<std::size_t>(plan.columns.size(), 1));
  double x = cells_left;
  for (std::size_t c = 0; c < plan.columns.size(); ++c) {
    if (c > 0 && plan.columns[c].group != plan.columns[c - 1].group) x += class_gap;
    layout.column_x.push_back(x);
    x += layout.column_width;
  }
  return layout;
}

void draw_class_bar(svg::Writer& out, const ColumnPlan& plan, const Layout& layout,
                    const GeneLabels& labels) {
  out.open("g", svg::Attributes().set("class", "class-bar"));
  std::size_t first = 0;
  for (std::size_t g = 0; g < plan.groups.size(); ++g) {
    std::size_t last = first;
    // Finds the run of columns of class `g`. This relies on the plan listing columns class by
    // class, in the order of `groups`, with at least one for each class; otherwise the bar would
    // drift from the cells.
    while (last + 1 < plan.columns.size() && plan.columns[last + 1].group == static_cast<int>(g))
      ++last;
    const double x = layout.column_x[first];
    const double width = layout.column_x[last] + layout.column_width - x;
    const std::string name = labels.class_label(plan.groups[g].label);
    const std::string count = std::to_string(plan.groups[g].samples.size());
    // Opened rather than written as a leaf, so that it can hold a <title>, which browsers show as
    // a tooltip. Colours repeat from the ninth class on.
    out.open("rect", svg::Attributes()
                         .set("x", x)
                         .set("y", cells_top - 20)
                         .set("width", width)
                         .set("height", 14)
                         .set("fill", class_colours[g % std::size(class_colours)]));
    out.element("title", name + ": " + count + " samples");
    out.close();
    const std::string caption = name + " (" + count + ")";
    // A caption wider than its class's bar would run into its neighbours, so it is left out; the
    // tooltip still gives name and count.
    if (estimated_width(caption, 12) <= width)
      out.element("text",
                  svg::Attributes()
                      .set("x", x + width / 2)
                      .set("y", cells_top - 26)
                      .set("text-anchor", "middle"),
                  caption);
    first = last + 1;
  }
  out.close();
}

void draw_cells(svg::Writer& out, const common::SampleTable<double>& table, const ColumnPlan& plan,
                const Layout& layout) {
  out.open("g", svg::Attributes().set("class", "cells"));
  for (int row = 0; row < table.genes; ++row) {
    const double* values = table.by_gene[row];
    const double y = cells_top + row * layout.row_height;
    for (std::size_t c = 0; c < plan.columns.size(); ++c) {
      // A cell reaches a little under its right neighbour of the same class, so that no
      // hairline of the background shows between them when they are drawn smoothed.
      const bool joined =
          c + 1 < plan.columns.size() && plan.columns[c + 1].group == plan.columns[c].group;
      double sum = 0;
      for (int sample : plan.columns[c].samples) sum += values[sample];
      // The column must hold at least one sample, or this would be 0 / 0. For a column of a single
      // sample the mean is the value itself.
      const double mean = sum / static_cast<double>(plan.columns[c].samples.size());
      // Cells overlap the row below by half a unit as well, except in the last row. Later cells
      // are painted over earlier ones, so the overlap hides the seams without covering a
      // neighbour.
      out.leaf("rect", svg::Attributes()
                           .set("x", layout.column_x[c])
                           .set("y", y)
                           .set("width", layout.column_width + (joined ? 0.5 : 0))
                           .set("height", layout.row_height + (row + 1 < table.genes ? 0.5 : 0))
                           .set("fill", diverging_colour(mean)));
    }
  }
  out.close();
}

void draw_row_labels(svg::Writer& out, const std::vector<HeatmapRow>& rows, const Layout& layout) {
  // Text stays a unit smaller than its row, so labels do not touch: size 7 in rows 8 high, and at
  // most 11.
  const double font = std::min(11.0, layout.row_height - 1);
  out.open("g", svg::Attributes().set("class", "row-labels").set("font-size", font));
  // Row `r` of `rows` labels row `r` of the table, so both must be in the same order.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out.open("text", svg::Attributes()
                         .set("x", cells_left - 8)
                         .set("y", cells_top + (static_cast<double>(r) + 0.5) * layout.row_height)
                         .set("dy", "0.32em")
                         .set("text-anchor", "end"));
    out.element("title", rows[r].tooltip);
    out.text(rows[r].label);
    out.close();
  }
  out.close();
}

void draw_colour_legend(svg::Writer& out, double height) {
  const double top = cells_top;
  const double bottom = cells_top + height;
  out.open("g", svg::Attributes().set("class", "colour-legend"));
  out.element("text", svg::Attributes().set("x", legend_left).set("y", top - 26), "value (SD)");
  constexpr int steps = 48;
  const double step_height = height / steps;
  for (int i = 0; i < steps; ++i) {
    // Each strip takes the value at its middle, from the top down. With a limit of 3 the strips
    // are 0.125 apart, running from 2.9375 to -2.9375.
    const double value = heatmap_limit - (i + 0.5) * (2 * heatmap_limit / steps);
    out.leaf("rect", svg::Attributes()
                         .set("x", legend_left)
                         .set("y", top + i * step_height)
                         .set("width", 16)
                         .set("height", step_height + 0.2)
                         .set("fill", diverging_colour(value)));
  }
  // The range is given as bottom then top because y grows downwards; this puts the highest value
  // at the top, as in the strips.
  const svg::LinearScale scale(-heatmap_limit, heatmap_limit, bottom, top);
  for (const svg::Tick& tick : scale.ticks(6)) {
    out.leaf("line", svg::Attributes()
                         .set("x1", legend_left + 16)
                         .set("y1", tick.position)
                         .set("x2", legend_left + 20)
                         .set("y2", tick.position)
                         .set("stroke", "#444"));
    std::string label = tick.label;
    // The end colours also stand for the values clipped beyond the limits, so the end ticks say
    // so.
    if (tick.value == heatmap_limit) label = "\xE2\x89\xA5 " + label;   // "≥ 3"
    if (tick.value == -heatmap_limit) label = "\xE2\x89\xA4 " + label;  // "≤ -3"
    out.element(
        "text",
        svg::Attributes().set("x", legend_left + 24).set("y", tick.position).set("dy", "0.32em"),
        label);
  }
  out.close();
}

}  // namespace

// `text` is a copy, since the layout note is added to its description here.
void write_heatmap_figure(svg::Writer& out, FigureText text,
                          const common::SampleTable<double>& table,
                          const std::vector<HeatmapRow>& rows, const GeneLabels& labels) {
  const ColumnPlan plan = plan_columns(table.labels, heatmap_max_columns);
  const Layout layout = lay_out(plan, table.genes);
  const double cells_height = table.genes * layout.row_height;
  // At least 120 units are kept for the cells, leaving room for the legend and the note of an
  // empty table. 40 rows of 14 give 100 + 560 + 56 = 716; no rows give 276.
  const double height = cells_top + std::max(cells_height, 120.0) + 56;
  const std::string samples = svg::grouped_integer(table.samples);
  const std::string columns = svg::grouped_integer(static_cast<long long>(plan.columns.size()));
  const bool merged = plan.samples_per_column > 1;
  // Widened before multiplying, so that the product is not computed in int.
  const std::string cells = svg::grouped_integer(static_cast<long long>(table.genes) *
                                                 static_cast<long long>(plan.columns.size()));
  // Used twice: in the description for screen readers and as the visible subtitle.
  const std::string layout_note =
      merged
          ? "Too many samples for one column each: each of the " + columns +
                " columns is the mean of up to " + std::to_string(plan.samples_per_column) +
                " consecutive samples of one class (" + samples + " samples, " + cells + " cells)."
          : std::to_string(table.genes) + " rows by " + samples + " samples, one cell each (" +
                cells + " cells).";
  text.description +=
      " " + layout_note +
      " Samples are grouped by class, shown by the coloured bar on top; colours run "
      "from blue (below 0) through white (0) to red (above 0), clipped at -3 and 3.";

  open_figure(out, text, height,
              svg::Attributes()
                  .set("data-rows", table.genes)
                  .set("data-columns", plan.columns.size())
                  .set("data-samples", table.samples)
                  .set("data-samples-per-column", plan.samples_per_column));
  write_subtitle(out, layout_note);
  draw_class_bar(out, plan, layout, labels);
  draw_cells(out, table, plan, layout);
  if (table.genes == 0)
    out.element(
        "text",
        svg::Attributes().set("class", "note").set("x", cells_left).set("y", cells_top + 40),
        "No cluster was grown, so there is no gene to show.");
  draw_row_labels(out, rows, layout);
  // The legend follows the cells' height between 120 and 300, so that it does not stretch along a
  // tall heatmap.
  draw_colour_legend(out, std::min(std::max(cells_height, 120.0), 300.0));
  out.element("text",
              svg::Attributes()
                  .set("class", "axis-title")
                  .set("x", (cells_left + cells_right) / 2)
                  .set("y", cells_top + std::max(cells_height, 120.0) + 30)
                  .set("text-anchor", "middle"),
              "samples, grouped by class (" + samples + " samples" +
                  (merged ? ", " + columns + " columns" : std::string()) + ")");
  close_figure(out, text);
}

}  // namespace report
