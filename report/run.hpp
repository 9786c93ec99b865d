// One run of geneclust-report, from the command line to the page written.
#pragma once

namespace report {

// Reads the result folder the command line names, writes its page and announces it on
// standard output ("FILE: N bytes"). Returns the exit status: 0 for a page written, the help
// or the version; 2 for a bad command line; 1 for every other error, reported on standard
// error as "geneclust-report: FILE: what is wrong".
int run_report(int argc, char** argv);

}  // namespace report
