/*
 * Draws three figures from cross-validation results: accuracies over several splits, accuracies on
 * permuted labels, and the thresholds the folds chose. Each writer needs its own part of CvResults
 * to be set. It composes the title, description and caption first, opens the frame with them,
 * draws its columns or panels, and closes the frame with the same text. In the first two figures a
 * row's index in results.accuracy also finds its data in the repeats or the permutation test, so
 * these lists must keep the same order.
 */
#include <algorithm>
#include <cmath>

#include "report/cv_round_figures.hpp"
#include "report/figure_frame.hpp"
#include "svg/number_text.hpp"
#include "svg/scale.hpp"

namespace report {
namespace {

// The two lines under a row's column: its features, then where they were selected.
void write_row_labels(svg::Writer& out, const AccuracyRow& row, double x, double y) {
  // The last branch takes whatever the others do not name, here and for the selection below, so a
  // new kind of row needs a branch of its own or it gets the wrong label.
  const std::string features = row.features == "full"       ? "every gene"
                               : row.features == "relevant" ? "relevant genes"
                                                            : "cluster mean genes";
  const std::string selection = row.selection == "none"                 ? "no selection"
                                : row.selection == "inside_folds"       ? "inside the folds"
                                : row.selection == "inside_folds_tuned" ? "fold-chosen threshold"
                                                                        : "on all samples";
  // The first number of each pair is the drop below y: the features stand at y, the selection 15
  // units lower.
  for (const auto& [line, text] : {std::pair<double, std::string>{0, features}, {15, selection}})
    out.element("text",
                svg::Attributes().set("x", x).set("y", y + line).set("text-anchor", "middle"),
                text);
}

// Gives the class attribute of the group a row's marks are drawn in. "none" and any selection not
// listed end up as "full".
std::string row_class(const AccuracyRow& row) {
  if (row.selection == "inside_folds") return "honest";
  if (row.selection == "inside_folds_tuned") return "tuned";
  if (row.selection == "all_samples") return "optimistic";
  return "full";
}

}  // namespace

// Needs at least one seed, and for each row of results.accuracy a list with one accuracy per seed:
// an empty list would leave no minimum to read and a division by zero in the mean.
void write_repeats_figure(svg::Writer& out, const CvResults& results) {
  const RepeatAccuracies& repeats = *results.repeats;
  const std::size_t splits = repeats.seeds.size();
  constexpr PlotArea area{90, 70, 1170, 330};
  // SVG's y grows downwards, so the bottom edge is paired with 0: 0 % lies at 330, 50 % at 200 and
  // 100 % at 70.
  const svg::LinearScale y_scale(0, 100, area.bottom, area.top);
  // The rows share the width evenly: 4 rows get 270 units each, the first centred at 225.
  const double column = (area.right - area.left) / static_cast<double>(results.accuracy.size());
  FigureText text;
  text.id = "figure-repeats";
  text.title = "The accuracy over " + std::to_string(splits) + " splits into folds (seeds " +
               repeats.seeds.front() + " to " + repeats.seeds.back() + ")";
  text.description =
      "Strip plot, a dot per split and a bar at the mean, of the accuracy in "
      "percent:";
  for (std::size_t r = 0; r < results.accuracy.size(); ++r) {
    const std::vector<double>& a = repeats.accuracy[r];
    double sum = 0;
    for (double v : a) sum += v;
    text.description.append(" ")
        .append(row_name(results.accuracy[r]))
        .append(" from ")
        .append(svg::fixed_text(*std::min_element(a.begin(), a.end()), 2))
        .append(" to ")
        .append(svg::fixed_text(*std::max_element(a.begin(), a.end()), 2))
        .append(", mean ")
        .append(svg::fixed_text(sum / static_cast<double>(a.size()), 2))
        .append(";");
  }
  // Turns the semicolon after the last row into a full stop, so the loop need not know which row
  // is last.
  text.description.back() = '.';
  text.caption =
      "Each split deals the samples into folds with its own seed; how far the dots spread is how "
      "much the figure owes to one split. The selection on all samples does not depend on the "
      "split, so its dots coincide.";
  open_figure(out, text, 400, svg::Attributes().set("data-splits", splits));
  draw_y_axis(out, area, y_scale.ticks(5), "accuracy (% of samples correct)", true);
  for (std::size_t r = 0; r < results.accuracy.size(); ++r) {
    const double centre = area.left + column * (static_cast<double>(r) + 0.5);
    const std::vector<double>& a = repeats.accuracy[r];
    out.open("g", svg::Attributes().set("class", row_class(results.accuracy[r])));
    double sum = 0;
    // The dots take up the middle half of the column: with 5 splits and a column of 270, the
    // offsets run from -67.5 to 67.5 in steps of 33.75. A single split sits at the centre, as
    // splits - 1 would be a zero divisor.
    for (std::size_t i = 0; i < a.size(); ++i) {
      sum += a[i];
      // Spread across the middle of the column, in the order of the splits.
      const double offset =
          splits > 1
              ? (static_cast<double>(i) / static_cast<double>(splits - 1) - 0.5) * column * 0.5
              : 0;
      out.open("circle", svg::Attributes()
                             .set("cx", centre + offset)
                             .set("cy", y_scale(a[i]))
                             .set("r", 4)
                             .set("fill-opacity", "0.75"));
      // A title inside the circle is what browsers show as its tooltip, so the circle is opened
      // and closed around it.
      out.element("title", "seed " + repeats.seeds[i] + ": " + svg::fixed_text(a[i], 2) + " %");
      out.close();
    }
    const double mean = sum / static_cast<double>(a.size());
    // The bar is 64 % of the column wide, so it reaches past the dots on both sides; starting 1.5
    // above the mean centres its height of 3 on it.
    draw_box(out, "mean-mark", centre - column * 0.32, y_scale(mean) - 1.5, column * 0.64, 3);
    out.close();
    // Written after the group is closed, so that the row's class does not apply to the labels.
    write_row_labels(out, results.accuracy[r], centre, area.bottom + 20);
  }
  close_figure(out, text);
}

void write_permutation_figure(svg::Writer& out, const CvResults& results) {
  const PermutationTest& test = *results.permutations;
  // Holds indices into results.accuracy, not a count of panels, because p_values and test.accuracy
  // are looked up by the same index. The prefix test takes in both "inside_folds" and
  // "inside_folds_tuned".
  std::vector<std::size_t> rows;
  for (std::size_t r = 0; r < results.accuracy.size(); ++r)
    if (results.accuracy[r].selection.rfind("inside_folds", 0) == 0) rows.push_back(r);
  // The number of runs is read off the first row and stated for the whole figure, so the rows must
  // have equally many.
  const std::size_t runs = test.accuracy.front().size();
  // Tied to the width 5.0 used below for sorting and drawing: 20 bins of 5 cover 0 to 100.
  constexpr int bins = 20;  // of 5 percentage points
  FigureText text;
  text.id = "figure-permutations";
  text.title = "Permutation test: the accuracy of " + std::to_string(runs) +
               " runs on permuted labels against the observed";
  text.description =
      "Histograms of the permuted runs' accuracy in bins of 5 percentage points, "
      "the observed accuracy marked:";
  for (std::size_t r : rows)
    text.description.append(" ")
        .append(row_name(results.accuracy[r]))
        .append(" observed ")
        .append(svg::fixed_text(results.accuracy[r].accuracy, 2))
        .append(" %, p = ")
        .append(svg::fixed_text(test.p_values[r], 6))
        .append(";");
  text.description.back() = '.';
  text.caption =
      "Each permuted run repeats the whole cross-validation, the selection inside every fold "
      "included, on labels shuffled within and among folds of one size, so they carry no "
      "information; the p-value is (1 + the runs at least as accurate as observed) / (1 + " +
      std::to_string(runs) + ").";
  open_figure(out, text, 330, svg::Attributes().set("data-permutations", runs));
  // Two rows give panels of 590: the plot areas run from 60 to 580 and from 650 to 1170, with 50
  // units at the left for the axis and 20 free at the right.
  const double panel = 1180.0 / static_cast<double>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::size_t r = rows[i];
    const PlotArea area{10 + panel * static_cast<double>(i) + 50, 96,
                        10 + panel * static_cast<double>(i + 1) - 20, 270};
    std::vector<int> counts(bins, 0);
    // An accuracy of 72.5 goes to bin 14, which covers 70 up to 75. Exactly 100 would give bin 20
    // and is clamped into the last one, 19.
    for (double a : test.accuracy[r])
      ++counts[static_cast<std::size_t>(std::clamp(static_cast<int>(a / 5.0), 0, bins - 1))];
    // At least 1, so that the y scale keeps a range when no bin is filled.
    const int most = std::max(1, *std::max_element(counts.begin(), counts.end()));
    const svg::LinearScale x_scale(0, 100, area.left, area.right);
    const svg::LinearScale y_scale(0, most, area.bottom, area.top);
    out.element("text",
                svg::Attributes().set("class", "axis-title").set("x", area.left - 40).set("y", 58),
                row_name(results.accuracy[r]));
    out.element("text",
                svg::Attributes().set("class", "note").set("x", area.left - 40).set("y", 74),
                "p = " + svg::fixed_text(test.p_values[r], 6));
    draw_y_axis(out, area, y_scale.ticks(4), "runs", false);
    draw_x_axis(out, area, x_scale.ticks(5), "accuracy (%)");
    out.open("g", svg::Attributes().set("class", "full"));
    // Empty bins draw nothing. Each box is 1 unit narrower than its bin and set in by 0.5, which
    // parts neighbours: a panel 520 wide has bins of 26 and boxes of 25.
    for (int b = 0; b < bins; ++b)
      if (counts[static_cast<std::size_t>(b)] > 0)
        draw_box(out, "full", x_scale(5.0 * b) + 0.5, y_scale(counts[static_cast<std::size_t>(b)]),
                 x_scale(5.0) - x_scale(0) - 1,
                 area.bottom - y_scale(counts[static_cast<std::size_t>(b)]));
    out.close();
    const double observed = x_scale(results.accuracy[r].accuracy);
    out.leaf("line", svg::Attributes()
                         .set("class", "observed")
                         .set("x1", observed)
                         .set("y1", area.top - 4)
                         .set("x2", observed)
                         .set("y2", area.bottom));
    // Close to the right edge the text ends at the line instead of being centred on it, so that it
    // does not run out of the panel. In a panel from 60 to 580 this starts beyond x = 520, an
    // accuracy of about 88.5 %.
    out.element("text",
                svg::Attributes()
                    .set("class", "value")
                    .set("x", observed)
                    .set("y", area.top - 8)
                    .set("text-anchor", observed > area.right - 60 ? "end" : "middle"),
                "observed " + svg::fixed_text(results.accuracy[r].accuracy, 2) + " %");
  }
  close_figure(out, text);
}

// choices.relevant and choices.mean must each hold one count per candidate, in the order of
// choices.candidates, as one index is used for all three.
void write_threshold_figure(svg::Writer& out, const CvResults& results) {
  const ThresholdChoices& choices = *results.thresholds;
  FigureText text;
  text.id = "figure-thresholds";
  text.title = "The thresholds the folds chose: folds choosing each candidate, of " +
               std::to_string(choices.folds);
  text.description =
      "Bar charts of the folds that chose each candidate threshold by their inner "
      "cross-validation:";
  for (const bool relevant : {true, false}) {
    text.description += relevant ? " relevant genes" : " cluster mean genes";
    for (std::size_t c = 0; c < choices.candidates.size(); ++c)
      text.description.append(" ")
          .append(svg::number_text(choices.candidates[c], 6))
          .append(": ")
          .append(std::to_string((relevant ? choices.relevant : choices.mean)[c]))
          .append(c + 1 == choices.candidates.size() ? ";" : ",");
  }
  text.description.back() = '.';
  text.caption =
      "Each outer fold tries every candidate in an inner cross-validation of its own training "
      "samples and selects with the best (of equals the larger), so the threshold is chosen "
      "without the samples it is scored on.";
  open_figure(out, text, 330, svg::Attributes().set("data-folds", choices.folds));
  for (const bool relevant : {true, false}) {
    const PlotArea area{relevant ? 70.0 : 660.0, 80, relevant ? 570.0 : 1160.0, 270};
    // Both panels go up to the number of folds rather than the highest count, so their bars can be
    // compared: with 10 folds, a count of 4 is a bar of 76 units out of 190.
    const svg::LinearScale y_scale(0, choices.folds, area.bottom, area.top);
    const std::vector<int>& counts = relevant ? choices.relevant : choices.mean;
    out.element("text",
                svg::Attributes().set("class", "axis-title").set("x", area.left).set("y", 60),
                relevant ? "relevant genes" : "cluster mean genes");
    draw_y_axis(out, area, y_scale.ticks(4), "folds", true);
    const double slot = (area.right - area.left) / static_cast<double>(counts.size());
    std::vector<svg::Tick> ticks;
    for (std::size_t c = 0; c < counts.size(); ++c) {
      const double centre = area.left + slot * (static_cast<double>(c) + 0.5);
      // Candidates are spaced evenly whatever their values, so each tick is placed by hand at its
      // slot's centre: 5 candidates in the left panel stand at 120, 220 and so on to 520.
      ticks.push_back({choices.candidates[c], centre, svg::number_text(choices.candidates[c], 6)});
      // A candidate that no fold chose gets a box of no height, but its 0 is still written above
      // the axis.
      draw_box(out, relevant ? "honest" : "tuned", centre - slot * 0.3, y_scale(counts[c]),
               slot * 0.6, area.bottom - y_scale(counts[c]));
      out.element("text",
                  svg::Attributes()
                      .set("class", "value")
                      .set("x", centre)
                      .set("y", y_scale(counts[c]) - 5)
                      .set("text-anchor", "middle"),
                  std::to_string(counts[c]));
    }
    // The axis comes after the bars because the loop collects its ticks.
    draw_x_axis(out, area, ticks, "threshold");
  }
  close_figure(out, text);
}

}  // namespace report
