// The first section of the page: what was run on what, from the run record when the
// folder has one, otherwise from what the result files tell.
#pragma once

#include <string>

#include "report/report_input.hpp"
#include "svg/writer.hpp"

namespace report {

// Writes a table (class "run") of the run's facts. `names_path` is shown when given;
// `version` is this program's.
void write_run_summary(svg::Writer& out, const ReportInput& input, const std::string& version);

}  // namespace report
