// One run of geneclust-report, from the command line to the page written, returning what
// to print instead of printing it.
#pragma once

#include <string>
#include <vector>

namespace report {

struct RunOutcome {
  int status = 0;   // 0 when the page was written (or help or the version shown), else 1
  std::string out;  // for standard output
  std::string err;  // for standard error: "geneclust-report: FILE: what is wrong"
};

// `args` without the program name; `version` is the program's version.
RunOutcome run_report(const std::vector<std::string>& args, const std::string& version);

}  // namespace report
