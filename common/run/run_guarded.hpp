// The one error funnel of every program: main hands its body to run_guarded, which turns each
// stop into its message, its standard-error line and its exit status.
#pragma once

#include <functional>
#include <string>

#include "common/base/failure.hpp"

namespace common {

// How a program reports its stops.
struct Reporting {
  const char* program;  // prefix of the standard-error lines ("geneclust: ...")
  // Whether the fixed messages of fault_message() go to standard output (geneclust, looeval).
  bool fault_messages = true;
  // Status of Fault::usage_error; programs with named options keep it apart from data errors.
  int usage_error_status = 1;
  // Printed on standard error after a usage error, e.g. "Try 'sampletable --help'."; empty for
  // none.
  std::string usage_hint = {};
};

// How the programs with named options (geneclust-cv, sampletable, geneclust-report) report:
// no fixed messages on standard output, and a bad command line with status 2 followed by
// "Try 'PROGRAM --help' for the usage.".
Reporting named_options_reporting(const char* program);

// Exit status of a fault under `reporting`. Every stop is an error, so every status is
// non-zero: usage errors take reporting.usage_error_status, everything else 1.
int fault_status(Fault fault, const Reporting& reporting);

// Writes "PROGRAM: WHAT" on standard error as one line: a notice, the run going on.
void warn(const char* program, const std::string& what);
// Writes "PROGRAM: TABLE: warning: WHAT" for the input `table` ("-": standard input).
void warn_about_table(const char* program, const std::string& table, const std::string& what);

// Runs `body` and returns 0 when it completes. Every exception is reported, a Failure as it
// is, std::bad_alloc as Fault::allocation, anything else as Fault::unexpected naming its type
// and what it says: what is pending on standard output is flushed, the fault's message written
// there when the program prints them, its detail written on standard error after the
// program's name, and its status returned.
int run_guarded(const Reporting& reporting, const std::function<void()>& body);

}  // namespace common
