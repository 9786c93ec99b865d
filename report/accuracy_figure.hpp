// The cross-validated accuracies: the full table, and the relevant and mean genes with
// their selection made inside the folds (honest) and on all samples (optimistic).
#pragma once

#include "report/cv_results.hpp"
#include "svg/writer.hpp"

namespace report {

// Writes the figure (id "figure-accuracy"): five bars, the honest and optimistic figure
// of each reduced table side by side, and a caption saying why they differ. `genes` is
// the full table's gene count.
void write_accuracy_figure(svg::Writer& out, const CvResults& results, int genes);

}  // namespace report
