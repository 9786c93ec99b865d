/*
 * Writes the frame, axes, legend entries and labels that figures are put together from.
 * open_figure leaves a <figure> and an <svg> open, the caller draws its content, and close_figure
 * ends both, so the calls must come in that order. The functions keep no state of their own: what
 * is open lives in the svg::Writer, and positions arrive as finished SVG coordinates, with y
 * growing downwards.
 */
#include "report/figure_frame.hpp"

#include "svg/number_text.hpp"

namespace report {

// `attributes` is taken by value, so the frame's own settings join the caller's without changing
// the caller's object. For the id "figure-repeats" the title's id is "figure-repeats-title", which
// keeps ids on the page distinct as long as the figures' ids are.
void open_figure(svg::Writer& out, const FigureText& text, double height,
                 svg::Attributes attributes) {
  out.open("figure", svg::Attributes().set("id", text.id));
  const std::string title_id = text.id + "-title";
  const std::string desc_id = text.id + "-desc";
  attributes
      .set("viewBox", "0 0 " + svg::number_text(figure_width) + " " + svg::number_text(height))
      .set("width", figure_width)
      .set("height", height)
      .set("role", "img")
      .set("aria-labelledby", title_id + " " + desc_id);
  out.open("svg", attributes);
  out.element("title", svg::Attributes().set("id", title_id), text.title);
  out.element("desc", svg::Attributes().set("id", desc_id), text.description);
  out.element("text", svg::Attributes().set("class", "figure-title").set("x", 10).set("y", 24),
              text.title);
}

// Any group opened inside the figure must be closed before this call, as close() ends the
// innermost open element. The caption comes after the first close because <figcaption> belongs to
// <figure>, not to <svg>.
void close_figure(svg::Writer& out, const FigureText& text) {
  out.close();  // svg
  if (!text.caption.empty()) out.element("figcaption", text.caption);
  out.close();  // figure
  out.raw("\n");
}

void write_subtitle(svg::Writer& out, std::string_view text) {
  out.element("text", svg::Attributes().set("class", "note").set("x", 10).set("y", 44), text);
}

void draw_x_axis(svg::Writer& out, const PlotArea& area, const std::vector<svg::Tick>& ticks,
                 std::string_view title) {
  out.open("g", svg::Attributes().set("class", "axis x-axis"));
  out.leaf("line", svg::Attributes()
                       .set("x1", area.left)
                       .set("y1", area.bottom)
                       .set("x2", area.right)
                       .set("y2", area.bottom));
  for (const svg::Tick& tick : ticks) {
    // A tick with an empty label is a minor one: a shorter mark and no text.
    const double length = tick.label.empty() ? 3 : 6;
    out.leaf("line", svg::Attributes()
                         .set("x1", tick.position)
                         .set("y1", area.bottom)
                         .set("x2", tick.position)
                         .set("y2", area.bottom + length));
    if (!tick.label.empty())
      out.element("text",
                  svg::Attributes()
                      .set("x", tick.position)
                      .set("y", area.bottom + 20)
                      .set("text-anchor", "middle"),
                  tick.label);
  }
  out.element("text",
              svg::Attributes()
                  .set("class", "axis-title")
                  .set("x", (area.left + area.right) / 2)
                  .set("y", area.bottom + 42)
                  .set("text-anchor", "middle"),
              title);
  out.close();
}

void draw_y_axis(svg::Writer& out, const PlotArea& area, const std::vector<svg::Tick>& ticks,
                 std::string_view title, bool grid) {
  // SVG paints in document order, so the grid goes first and the axis lies over it.
  if (grid) {
    out.open("g", svg::Attributes().set("class", "grid"));
    for (const svg::Tick& tick : ticks)
      if (!tick.label.empty())
        out.leaf("line", svg::Attributes()
                             .set("x1", area.left)
                             .set("y1", tick.position)
                             .set("x2", area.right)
                             .set("y2", tick.position));
    out.close();
  }
  out.open("g", svg::Attributes().set("class", "axis y-axis"));
  out.leaf("line", svg::Attributes()
                       .set("x1", area.left)
                       .set("y1", area.top)
                       .set("x2", area.left)
                       .set("y2", area.bottom));
  for (const svg::Tick& tick : ticks) {
    out.leaf("line", svg::Attributes()
                         .set("x1", area.left - 6)
                         .set("y1", tick.position)
                         .set("x2", area.left)
                         .set("y2", tick.position));
    write_label_before(out, area.left - 10, tick.position, tick.label);
  }
  // The title is turned about its own anchor point, so it stays centred on the axis and reads
  // upwards. With left 80, top 60 and bottom 300 that is "rotate(-90 28 180)".
  const double middle = (area.top + area.bottom) / 2;
  const double x = area.left - 52;
  out.element("text",
              svg::Attributes()
                  .set("class", "axis-title")
                  .set("x", x)
                  .set("y", middle)
                  .set("text-anchor", "middle")
                  .set("transform",
                       "rotate(-90 " + svg::number_text(x) + " " + svg::number_text(middle) + ")"),
              title);
  out.close();
}

// `y` is the label's baseline; the square reaches from 10 above it to 2 below. The result serves
// as the next entry's x: "mean" at x = 100 returns 100 + 18 + 28.8 + 24 = 170.8.
double legend_square(svg::Writer& out, double x, double y, std::string_view css_class,
                     std::string_view label) {
  draw_box(out, css_class, x, y - 10, 12, 12);
  out.element("text", svg::Attributes().set("x", x + 18).set("y", y), label);
  return x + 18 + estimated_width(label, 12) + 24;
}

void draw_box(svg::Writer& out, std::string_view css_class, double x, double y, double width,
              double height) {
  out.leaf("rect", svg::Attributes()
                       .set("class", css_class)
                       .set("x", x)
                       .set("y", y)
                       .set("width", width)
                       .set("height", height));
}

// The shift of 0.32em puts the baseline below `middle`, so that the text looks centred on it at
// any font size.
void write_label_before(svg::Writer& out, double right, double middle, std::string_view text) {
  out.element("text",
              svg::Attributes()
                  .set("x", right)
                  .set("y", middle)
                  .set("dy", "0.32em")
                  .set("text-anchor", "end"),
              text);
}

// Counts the bytes that start a UTF-8 character, skipping continuation bytes (10xxxxxx). "≥ 3" is
// five bytes but three characters, so 21.6 wide at size 12.
double estimated_width(std::string_view text, double font_size) {
  std::size_t characters = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++characters;
  // About 0.6 em per character in DejaVu Sans and its kind.
  return static_cast<double>(characters) * font_size * 0.6;
}

}  // namespace report
