// The whole geneclust run, callable in-process (main.cpp, tests, fuzzing).
#pragma once

namespace geneclust {

// Parses the options, reads and normalises the table, runs the engine and reports the
// elapsed time; returns the exit status. Every fault is reported here; only the usage
// (write_instruction) ends the process itself.
int run_geneclust(int argc, char** argv);

}  // namespace geneclust
