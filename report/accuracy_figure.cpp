/*
 * Draws the cross-validated accuracies as an SVG bar chart, one bar for each row of the results.
 * write_accuracy_figure derives the layout from the number of rows, builds the title, description
 * and caption before the figure opens, then writes legend, y axis, bars and x axis in that order.
 * The bars and the x axis share one plot area and one BarLayout, which keeps the group titles
 * under their bars. Colours, wording and positions are looked up from the features and selection
 * strings of a row, and the last branch of each lookup takes whatever was not named before it.
 */
#include "report/accuracy_figure.hpp"

#include "report/figure_frame.hpp"
#include "svg/number_text.hpp"
#include "svg/scale.hpp"

namespace report {
namespace {

constexpr PlotArea area{90, 100, 1170, 350};

// The class names are the ones write_legend passes for its squares, so a bar and its legend entry
// must be changed together. A selection not listed, such as "none", gets the class of the full
// table.
std::string bar_class(const AccuracyRow& row) {
  if (row.selection == "inside_folds") return "honest";
  if (row.selection == "inside_folds_tuned") return "tuned";
  if (row.selection == "all_samples") return "optimistic";
  return "full";
}

std::string selection_words(const AccuracyRow& row) {
  if (row.selection == "inside_folds") return "selected inside the folds";
  if (row.selection == "inside_folds_tuned")
    return "selected inside the folds at the threshold each fold chose";
  if (row.selection == "all_samples") return "selected on all samples";
  return "no selection";
}

std::string feature_words(const std::string& features, int genes) {
  if (features == "relevant") return "most relevant genes";
  if (features == "mean") return "cluster mean genes";
  return "full table (" + svg::grouped_integer(genes) + " genes)";
}

// Text of `css_class` centred on `x`.
void write_centred(svg::Writer& out, const char* css_class, double x, double y,
                   const std::string& text) {
  out.element("text",
              svg::Attributes()
                  .set("class", css_class)
                  .set("x", x)
                  .set("y", y)
                  .set("text-anchor", "middle"),
              text);
}

// Bar centres: the full table alone, then each reduced table's bars side by side: inside the
// folds, at the thresholds chosen inside them (when the folds chose), on all samples.
struct BarLayout {
  // Each group gets a third of the plot width, 1080 / 3 = 360, which puts the group centres at
  // 270, 630 and 990.
  double group_width = (area.right - area.left) / 3;
  bool tuned = false;
  double bar_width = 120;

  explicit BarLayout(bool with_tuned) : tuned(with_tuned), bar_width(with_tuned ? 100 : 120) {}

  double centre(const AccuracyRow& row) const {
    if (row.features == "full") return area.left + group_width * 0.5;
    const double group_centre = area.left + group_width * (row.features == "relevant" ? 1.5 : 2.5);
    // The bar's place in its group, from -1 (leftmost) to 1 (rightmost).
    const double place = row.selection == "inside_folds"         ? -1
                         : row.selection == "inside_folds_tuned" ? 0
                                                                 : 1;
    // Both steps leave a gap of 16 between neighbouring bars. In the relevant group, three bars
    // 100 wide stand 116 apart, at 514, 630 and 746; two bars 120 wide stand 68 to either side of
    // the centre, at 562 and 698, as nothing takes the middle place.
    const double step = tuned ? bar_width + 16 : bar_width / 2 + 8;
    return group_centre + place * step;
  }
};

FigureText accuracy_text(const CvResults& results, int genes) {
  FigureText text;
  text.id = "figure-accuracy";
  text.title =
      "Cross-validated accuracy: selection inside the folds against selection on all samples";
  text.description = "Bar chart of the accuracy over " + std::to_string(results.folds) +
                     " folds, in percent of the samples classified correctly:";
  for (const AccuracyRow& row : results.accuracy)
    text.description.append(" ")
        .append(feature_words(row.features, genes))
        .append(", " + selection_words(row) + ": " + svg::fixed_text(row.accuracy, 2) + " % (" +
                std::to_string(row.correct) + " of " + std::to_string(row.samples) + ");");
  // Each row's text ends in a semicolon, so the last one becomes the full stop of the description.
  text.description.back() = '.';
  text.caption =
      "Inside the folds, each fold chooses its genes from its own training samples only, so the "
      "held-out samples play no part in the choice and the accuracy estimates how the selection "
      "does on new samples; on all samples, the genes are chosen once from every sample, the "
      "held-out ones included, so the test has already seen its samples and the accuracy is "
      "optimistic.";
  return text;
}

void write_legend(svg::Writer& out, bool tuned) {
  // Each call returns the x at which the next square starts, so the entries must be written from
  // left to right.
  double x = area.left + 10;
  out.open("g", svg::Attributes().set("class", "legend"));
  if (!tuned) {
    x = legend_square(out, x, 54, "full", "full table, no selection");
    x = legend_square(out, x, 54, "honest", "genes selected inside the folds (honest)");
    legend_square(out, x, 54, "optimistic", "genes selected on all samples (optimistic)");
  } else {
    x = legend_square(out, x, 54, "full", "no selection");
    x = legend_square(out, x, 54, "honest", "selected inside the folds (honest)");
    x = legend_square(out, x, 54, "tuned", "at the threshold each fold chose (honest)");
    legend_square(out, x, 54, "optimistic", "selected on all samples (optimistic)");
  }
  out.close();
}

// The bar of row `i`, with its count and percentage above it and where its genes were selected
// below it.
void write_bar(svg::Writer& out, const AccuracyRow& row, int genes, const BarLayout& layout,
               const svg::LinearScale& y_scale) {
  // The scale is reversed because SVG's y grows downwards: 0 % maps to 350 and 100 % to 100. At 80
  // % the top is 150, and the bar reaches down from there with a height of 200.
  const double top = y_scale(row.accuracy);
  const double centre = layout.centre(row);
  const double bar_width = layout.bar_width;
  // The rect is opened rather than written as a leaf because it holds a title child, which
  // browsers show as the tooltip.
  out.open("rect", svg::Attributes()
                       .set("class", bar_class(row))
                       .set("x", centre - bar_width / 2)
                       .set("y", top)
                       .set("width", bar_width)
                       .set("height", area.bottom - top));
  out.element("title", feature_words(row.features, genes) + ", " + selection_words(row) + ": " +
                           std::to_string(row.correct) + " of " + std::to_string(row.samples) +
                           " correct");
  out.close();
  // Both texts hang on the bar's top, so they move with the accuracy. At 100 % they sit at 94 and
  // 78, still clear of the legend at 54.
  write_centred(out, "value", centre, top - 6, svg::fixed_text(row.accuracy, 2) + " %");
  write_centred(out, "note", centre, top - 22,
                std::to_string(row.correct) + "/" + std::to_string(row.samples));
  out.element(
      "text",
      svg::Attributes().set("x", centre).set("y", area.bottom + 18).set("text-anchor", "middle"),
      row.selection == "none"                 ? "no selection"
      : row.selection == "inside_folds"       ? "inside folds"
      : row.selection == "inside_folds_tuned" ? "fold-chosen threshold"
                                              : "all samples");
}

// The x axis: its line, a title per group of bars (the features), and the axis title.
void write_feature_axis(svg::Writer& out, const CvResults& results, int genes,
                        const BarLayout& layout) {
  out.open("g", svg::Attributes().set("class", "axis x-axis"));
  out.leaf("line", svg::Attributes()
                       .set("x1", area.left)
                       .set("y1", area.bottom)
                       .set("x2", area.right)
                       .set("y2", area.bottom));
  // The titles come from rows 0, 1 and 2, so the results need at least three rows, in the order
  // full, relevant, mean. BarLayout places the bars by name instead, and another row order would
  // put a title under the wrong bars.
  for (int group = 0; group < 3; ++group)
    write_centred(
        out, "axis-title", area.left + layout.group_width * (group + 0.5), area.bottom + 42,
        feature_words(results.accuracy[group == 0 ? 0 : static_cast<std::size_t>(group)].features,
                      genes));
  out.close();
  write_centred(out, "axis-title", (area.left + area.right) / 2, area.bottom + 70,
                "features the classifier uses, and where their genes were selected");
}

}  // namespace

void write_accuracy_figure(svg::Writer& out, const CvResults& results, int genes) {
  // read_cv_results accepts five rows, or seven when thresholds were chosen inside the folds, so
  // more than five means a third bar for each reduced table.
  const bool tuned = results.accuracy.size() > 5;
  const BarLayout layout(tuned);
  const svg::LinearScale y_scale(0, 100, area.bottom, area.top);
  const FigureText text = accuracy_text(results, genes);
  open_figure(out, text, 440, svg::Attributes().set("data-folds", results.folds));
  write_legend(out, tuned);
  draw_y_axis(out, area, y_scale.ticks(5), "accuracy (% of samples correct)", true);
  out.open("g", svg::Attributes().set("class", "bars"));
  for (const AccuracyRow& row : results.accuracy) write_bar(out, row, genes, layout, y_scale);
  out.close();
  write_feature_axis(out, results, genes, layout);
  close_figure(out, text);
}

}  // namespace report
