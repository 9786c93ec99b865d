// The whole looeval run, callable in-process (main.cpp, tests, fuzzing).
#pragma once

namespace looeval {

// Prints the help or the version when argv[1] is "--help" or "--version". Otherwise reads the
// table named by argv[1] (a path even when it begins with a dash; further arguments are
// ignored), warns on standard error when its samples form one class, scores it by
// leave-one-out K-nearest-neighbour classification and prints "\nAccuracy::\t%5.2f\n" on
// standard output; returns the exit status. Every fault is reported here with its message and
// status.
int run_looeval(int argc, char** argv);

}  // namespace looeval
