// The style sheet of the page, inline in its <head>: layout for a 1,280 px screen and for
// print, the figures' colours, and the switch between the two heatmaps.
#pragma once

namespace report {

extern const char* const page_style;

}  // namespace report
