// sampletable: converts GCT/CLS pairs and delimited matrices into sample tables, and puts
// gene names on the result files of geneclust.
#pragma once

namespace sampletable {

// Runs one subcommand with the process's arguments, writing to standard output and
// standard error. Returns the exit status: 0 for a completed run, the help or the version;
// 2 for bad usage; 1 for every other error (unreadable or malformed input, unwritable
// output, no memory).
int run_sampletable(int argc, char** argv);

}  // namespace sampletable
