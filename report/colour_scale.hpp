// The diverging colour scale of the heatmaps: blue below 0, white at 0, red above,
// values beyond the limit shown as the limit's colour.
#pragma once

#include <string>

namespace report {

inline constexpr double heatmap_limit = 3.0;

// "#rrggbb" for `value`, clipped to [-heatmap_limit, heatmap_limit]; a value that is not
// a number is mid grey.
std::string diverging_colour(double value);

}  // namespace report
