// The whole geneclust run, callable in-process (main.cpp, tests, fuzzing).
#pragma once

namespace geneclust {

// Parses the options, reads and normalises the table, runs the method, writes its results and
// reports the elapsed time; returns the exit status. Every stop, the usage included, is
// reported here with its message and status.
int run_geneclust(int argc, char** argv);

}  // namespace geneclust
