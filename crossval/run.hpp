// The whole geneclust-cv run, callable in-process (main.cpp, tests).
#pragma once

namespace crossval {

// Parses the options, reads the table, cross-validates the selection, writes the results and
// prints the summary; returns the exit status (0; 2 for a usage error; 1 for any other error).
int run_crossval(int argc, char** argv);

}  // namespace crossval
