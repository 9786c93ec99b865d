// The whole report: one self-contained HTML page with every figure drawn inline.
#pragma once

#include <string>

#include "report/report_input.hpp"

namespace report {

// The page for `input`. `version` is this program's, shown in the run table and footer.
std::string render_page(const ReportInput& input, const std::string& version);

}  // namespace report
