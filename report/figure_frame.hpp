// What every figure of the page shares: the <figure> with its caption, the SVG with its
// text alternative and visible title, axes with ticks and titles, and legend entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "svg/scale.hpp"
#include "svg/writer.hpp"

namespace report {

// Every figure is drawn 1,200 units wide, one unit a CSS pixel on a 1,280 px page.
inline constexpr double figure_width = 1200;

struct FigureText {
  std::string id;           // of the <figure>; the SVG's title and desc ids derive from it
  std::string title;        // shown on top and as the SVG's <title>
  std::string description;  // the SVG's <desc>: what the figure shows, in words
  std::string caption;      // the <figcaption> below, empty for none
};

// Opens <figure> and <svg viewBox="0 0 1200 height" role="img"> with <title> and <desc>
// (named by aria-labelledby), then writes the title on top. `attributes` go on the <svg>.
void open_figure(svg::Writer& out, const FigureText& text, double height,
                 svg::Attributes attributes = {});
// Closes the <svg>, writes the caption and closes the <figure>.
void close_figure(svg::Writer& out, const FigureText& text);

// A line of smaller text under the title, such as what was aggregated to fit the page.
void write_subtitle(svg::Writer& out, std::string_view text);

struct PlotArea {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The axis line along the bottom of `area`, a tick and label per tick, the title below.
void draw_x_axis(svg::Writer& out, const PlotArea& area, const std::vector<svg::Tick>& ticks,
                 std::string_view title);
// The axis line along the left of `area`, ticks and labels, the title turned upright;
// with `grid`, a light line across the area at each labelled tick.
void draw_y_axis(svg::Writer& out, const PlotArea& area, const std::vector<svg::Tick>& ticks,
                 std::string_view title, bool grid);

// A legend entry: a square of `css_class` (its colours come from the style sheet) at
// (x, y) and `label` beside it; returns the x just after the label's estimated end.
double legend_square(svg::Writer& out, double x, double y, std::string_view css_class,
                     std::string_view label);

// A rectangle of `css_class` (its colours come from the style sheet): a bar, a band.
void draw_box(svg::Writer& out, std::string_view css_class, double x, double y, double width,
              double height);

// A label ending at `right`, centred on the line `middle`: a tick's, or a row's name.
void write_label_before(svg::Writer& out, double right, double middle, std::string_view text);

// A rough width of `text` at `font_size` in the page's sans-serif font, for laying out
// legends and labels without measuring.
double estimated_width(std::string_view text, double font_size);

}  // namespace report
