/*
 * Draws one confusion matrix per scored row of the results, four panels to a line.
 * write_confusion_figure spells out each count in the description, opens a figure tall enough for
 * the lines of panels, and has write_matrix draw each panel. The accuracy row and the matrix of a
 * panel are matched by index alone, so both lists must keep the same order and there must be an
 * accuracy row for each matrix. Counts are stored row by row, true class first, at t * n + p.
 */
#include <algorithm>
#include <cstdio>

#include "report/cv_round_figures.hpp"
#include "report/figure_frame.hpp"
#include "svg/number_text.hpp"

namespace report {
namespace {

constexpr int panels_per_line = 4;
constexpr double panel_width = 290;
constexpr double matrix_size = 180;
constexpr double panel_height = 280;
constexpr double first_top = 70;

// White to the honest blue by `share`, 0 to 1.
std::string shade(double share) {
  const auto channel = [share](int from, int to) {
    // Adding 0.5 before the cast rounds to the nearest whole number, as the channels are never
    // negative. A share of 0.5 gives 150, 174 and 199, or "#96aec7". The share must stay within 0
    // to 1 so that each channel fits two hex digits and the text its 8 bytes.
    return static_cast<int>(from + (to - from) * share + 0.5);
  };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(255, 44), channel(255, 93),
                channel(255, 143));
  return text;
}

std::string class_text(int label, const std::map<int, std::string>& names) {
  const auto it = names.find(label);
  // A class with no name, or with an empty one, is shown by its number.
  return it == names.end() || it->second.empty() ? std::to_string(label) : it->second;
}

void write_matrix(svg::Writer& out, const AccuracyRow& row, const Confusion& matrix, double left,
                  double top, const std::map<int, std::string>& names) {
  const std::size_t n = matrix.classes.size();
  // The matrix keeps its size of 180 whatever the number of classes, so the cells shrink instead:
  // 45 each for 4 classes, 15 for 12.
  const double cell = matrix_size / static_cast<double>(n);
  const double x0 = left + 90, y0 = top + 40;
  out.open("g", svg::Attributes().set("class", "confusion"));
  out.element("text",
              svg::Attributes().set("class", "axis-title").set("x", left).set("y", top + 14),
              row_name(row));
  out.element("text", svg::Attributes().set("class", "note").set("x", x0).set("y", top + 32),
              "predicted class");
  // Row labels need cells of 14 or more, which holds up to 12 classes; the counts inside the cells
  // need 18, which holds up to 10. Beyond that the tooltips still give names and counts.
  const bool labelled = cell >= 14;
  for (std::size_t t = 0; t < n; ++t) {
    int in_class = 0;
    // The row total has to be known before the row's cells are drawn, since each cell is shaded by
    // its share of it. A class with no samples has a total of 0, and its cells stay white rather
    // than dividing by zero.
    for (std::size_t p = 0; p < n; ++p) in_class += matrix.counts[t * n + p];
    if (labelled)
      write_label_before(out, x0 - 4, y0 + cell * (static_cast<double>(t) + 0.5),
                         class_text(matrix.classes[t], names));
    for (std::size_t p = 0; p < n; ++p) {
      const int count = matrix.counts[t * n + p];
      const double x = x0 + cell * static_cast<double>(p), y = y0 + cell * static_cast<double>(t);
      out.open("rect",
               svg::Attributes()
                   .set("x", x)
                   .set("y", y)
                   .set("width", cell)
                   .set("height", cell)
                   .set("fill", shade(in_class > 0 ? static_cast<double>(count) / in_class : 0))
                   .set("stroke", t == p ? "#222" : "#ccc"));
      out.element("title", "true " + class_text(matrix.classes[t], names) + ", predicted " +
                               class_text(matrix.classes[p], names) + ": " + std::to_string(count) +
                               " of " + std::to_string(in_class));
      out.close();
      if (cell >= 18)
        out.element(
            "text",
            svg::Attributes()
                .set("x", x + cell / 2)
                .set("y", y + cell / 2 + 4)
                .set("text-anchor", "middle")
                .set("class", in_class > 0 && 2 * count > in_class ? "on-dark" : "on-light"),
            std::to_string(count));
    }
  }
  out.element("text",
              svg::Attributes().set("class", "note").set("x", x0).set("y", y0 + matrix_size + 18),
              svg::fixed_text(row.accuracy, 2) + " % correct (the diagonal)");
  out.close();
}

}  // namespace

void write_confusion_figure(svg::Writer& out, const CvResults& results,
                            const std::map<int, std::string>& class_names) {
  const std::size_t count = results.confusion.size();
  // Rounds up, so a partly filled line gets its full height: 5 matrices take (5 + 3) / 4 = 2
  // lines.
  const std::size_t lines = (count + panels_per_line - 1) / panels_per_line;
  FigureText text;
  text.id = "figure-confusion";
  text.title = "Confusion matrices: each sample's true class (rows) and predicted class (columns)";
  text.description =
      "One matrix per way of scoring, cells shaded by their share of the true "
      "class:";
  for (std::size_t r = 0; r < count; ++r) {
    const Confusion& m = results.confusion[r];
    const std::size_t n = m.classes.size();
    text.description.append(" ").append(row_name(results.accuracy[r])).append(":");
    for (std::size_t t = 0; t < n; ++t)
      for (std::size_t p = 0; p < n; ++p)
        text.description.append(" ")
            .append(class_text(m.classes[t], class_names))
            .append(" as ")
            .append(class_text(m.classes[p], class_names))
            .append(" ")
            .append(std::to_string(m.counts[t * n + p]))
            .append(t + 1 == n && p + 1 == n ? ";" : ",");
  }
  text.description.back() = '.';
  text.caption =
      "A sample counts in the row of its class and the column of the class its vote picked; the "
      "diagonal holds the samples classified right. Inside the folds each held-out sample is "
      "voted on once; on all samples each sample's vote among all the others is counted.";
  open_figure(out, text, first_top + panel_height * static_cast<double>(lines));
  // The remainder picks the column and the whole-number division the line, so it must be done
  // before the cast to double. Panel 5 lands at x = 10 + 290 = 300 and y = 70 + 280 = 350.
  for (std::size_t r = 0; r < count; ++r)
    write_matrix(out, results.accuracy[r], results.confusion[r],
                 10 + panel_width * static_cast<double>(r % panels_per_line),
                 first_top + panel_height * static_cast<double>(r / panels_per_line), class_names);
  close_figure(out, text);
}

}  // namespace report
