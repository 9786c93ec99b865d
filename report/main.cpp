// geneclust-report: one self-contained HTML page of a geneclust result folder.
#include "report/run.hpp"

int main(int argc, char** argv) {
  return report::run_report(argc, argv);
}
