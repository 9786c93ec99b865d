// A heatmap of a result table: one row per value column (a relevant gene or a cluster
// mean gene), samples across grouped by class under a class bar, a diverging colour
// scale centred on 0 and clipped at the scale's limit.
#pragma once

#include <string>
#include <vector>

#include "common/table/sample_table.hpp"
#include "report/figure_frame.hpp"
#include "report/gene_labels.hpp"
#include "svg/writer.hpp"

namespace report {

// At most this many columns fit across the page (2.6 units each, or more).
inline constexpr int heatmap_max_columns = 300;

struct HeatmapRow {
  std::string label;    // written left of the row
  std::string tooltip;  // the row's full description
};

// Writes the heatmap of `table` with `rows` (one per value column of the table) and the
// texts of `text`, to which it adds the cell and aggregation facts. The SVG carries
// data-rows, data-columns, data-samples and data-samples-per-column; its cells are the
// <rect> elements of its <g class="cells">.
void write_heatmap_figure(svg::Writer& out, FigureText text,
                          const common::SampleTable<double>& table,
                          const std::vector<HeatmapRow>& rows, const GeneLabels& labels);

}  // namespace report
