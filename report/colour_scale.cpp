#include "report/colour_scale.hpp"

#include <algorithm>
#include <cmath>

namespace report {
namespace {

struct Rgb {
  int r, g, b;
};

// Seven evenly spaced stops from -limit to +limit, light enough in the middle that a
// value near 0 reads as "no difference"; dark ends stay distinct in grey print.
constexpr Rgb stops[] = {{33, 102, 172},  {103, 169, 207}, {209, 229, 240}, {247, 247, 247},
                         {253, 219, 199}, {239, 138, 98},  {178, 24, 43}};
constexpr int last_stop = 6;

std::string hex(Rgb colour) {
  static const char digits[] = "0123456789abcdef";
  std::string text = "#";
  for (int channel : {colour.r, colour.g, colour.b}) {
    text += digits[channel >> 4];
    text += digits[channel & 15];
  }
  return text;
}

}  // namespace

std::string diverging_colour(double value) {
  if (std::isnan(value)) return "#999999";
  const double clipped = std::fmax(-heatmap_limit, std::fmin(heatmap_limit, value));
  const double at = (clipped + heatmap_limit) / (2 * heatmap_limit) * last_stop;
  const int below = std::min(static_cast<int>(std::floor(at)), last_stop - 1);
  const double t = at - below;
  const Rgb& a = stops[below];
  const Rgb& b = stops[below + 1];
  auto mix = [t](int from, int to) {
    return static_cast<int>(std::lround(from + (to - from) * t));
  };
  return hex({mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)});
}

}  // namespace report
