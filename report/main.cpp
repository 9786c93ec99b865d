// geneclust-report: one self-contained HTML page of a geneclust result folder.
#include <cstdio>
#include <string>
#include <vector>

#include "report/run.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const report::RunOutcome outcome = report::run_report(args, GENECLUST_REPORT_VERSION);
  std::fputs(outcome.out.c_str(), stdout);
  std::fputs(outcome.err.c_str(), stderr);
  // A page written but not announced (standard output closed or full) is still an error.
  if (std::fflush(stdout) != 0 && outcome.status == 0) {
    std::fputs("geneclust-report: standard output: cannot be written\n", stderr);
    return 1;
  }
  return outcome.status;
}
