#include "report/page_style.hpp"

namespace report {

// The heatmap switch works without script: two radio buttons before the figures, and
// rules that hide the figure whose button is not checked. Print shows both.
const char* const page_style = R"css(
body { font: 15px/1.45 "DejaVu Sans", "Liberation Sans", Arial, sans-serif; color: #222;
  background: #fff; max-width: 1216px; margin: 0 auto; padding: 12px 24px 40px; }
h1 { font-size: 26px; margin: 8px 0 2px; }
h2 { font-size: 20px; margin: 34px 0 8px; padding-bottom: 4px; border-bottom: 1px solid #bbb; }
p { max-width: 1000px; }
.lead { color: #444; margin-top: 0; }
p.warning { border-left: 4px solid #d6604d; padding: 2px 0 2px 10px; }
nav ol { margin: 4px 0; padding-left: 22px; }
nav li { display: inline; margin-right: 18px; }
a { color: #1f4e8c; }
table.run { border-collapse: collapse; margin: 6px 0; }
table.run th { text-align: left; font-weight: 600; padding: 3px 18px 3px 0; vertical-align: top;
  white-space: nowrap; }
table.run td { padding: 3px 0; overflow-wrap: anywhere; }
figure { margin: 14px 0 26px; break-inside: avoid; page-break-inside: avoid; }
figure svg { display: block; width: 100%; height: auto; max-width: 1200px; }
figcaption { font-size: 14px; color: #444; margin-top: 4px; max-width: 1000px; }
svg text { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 12px;
  fill: #222; }
svg .figure-title { font-size: 17px; font-weight: bold; }
svg .note { fill: #555; }
svg .axis-title { font-size: 13px; fill: #333; }
svg .axis line { stroke: #444; stroke-width: 1; }
svg .grid line { stroke: #e3e3e3; stroke-width: 1; }
svg .curve { fill: none; stroke: #2c5d8f; stroke-width: 1.6; }
svg .top-band { fill: #f5efd9; stroke: none; }
svg .legend .top-band { stroke: #c9b77a; }
svg .leader { fill: #d6604d; stroke: #7f1d12; stroke-width: 1; }
svg .member { fill: #fff; stroke: #666; stroke-width: 1; }
svg .plus { fill: #d6604d; }
svg .minus { fill: #4393c3; }
svg .full { fill: #8c8c8c; }
svg .honest { fill: #2c5d8f; }
svg .tuned { fill: #6a9bd1; }
svg .mean-mark { fill: #222; }
svg .on-dark { fill: #fff; }
svg .observed { stroke: #d6604d; stroke-width: 2.5; }
svg .optimistic { fill: #e08214; }
svg .value { font-weight: bold; }
svg .led { fill: #35618f; }
svg .joined { fill: #9ebcda; }
svg .clustered { fill: #d6604d; }
.switch { margin: 6px 0 0; }
.switch span { margin-right: 12px; font-weight: 600; }
.switch input { margin: 0 4px 0 0; vertical-align: -2px; }
.switch label { margin-right: 22px; cursor: pointer; }
#show-relevant:checked ~ .heatmaps #figure-heatmap-means { display: none; }
#show-means:checked ~ .heatmaps #figure-heatmap-relevant { display: none; }
footer { margin-top: 36px; font-size: 13px; color: #666; border-top: 1px solid #ddd;
  padding-top: 8px; }
@page { size: A4 landscape; margin: 12mm; }
@media print {
  body { max-width: none; padding: 0; font-size: 11pt; }
  nav, .switch input, .switch label, .switch span { display: none; }
  .heatmaps figure { display: block !important; }
  h2 { break-after: avoid; page-break-after: avoid; }
  a { color: inherit; text-decoration: none; }
}
)css";

}  // namespace report
