/*
 * Turns a stop into an exception and, once that is caught, into messages and an exit status.
 * fail() throws the Failure; report_failure() sends the fault's fixed text to standard output,
 * then any detail to standard error, and returns the status.
 */
#include "common/failure.hpp"

#include <cstdio>

#include "common/text_writer.hpp"

namespace common {

// The base class is initialised first, so it copies `detail` before the member takes it by move.
Failure::Failure(Fault fault, std::string detail)
    : std::runtime_error(detail), fault_(fault), detail_(std::move(detail)) {}

void fail(Fault fault, std::string detail) {
  throw Failure(fault, std::move(detail));
}

const char* fault_message(Fault fault) {
  switch (fault) {
    case Fault::unrecognised_option:
      return "Unrecognised option\n";
    case Fault::input_file:
      return "\nError: Error in Input File.\n";
    case Fault::program:
      return "\nError: Error in Program.\n";
    case Fault::rhepm:
      return "\nError: Error in RHEPM Computation.\n";
    case Fault::output_file:
      return "\nError: Error in Output File.\n";
    case Fault::allocation:
      return "";
  }
  return "";
}

int fault_status(Fault) {
  return 1;
}

int report_failure(const Failure& failure, const char* program) {
  TextWriter& out = standard_output();
  // An output that has already failed is not written to again.
  if (!out.failed()) {
    try {
      out.text(fault_message(failure.fault()));
      out.flush();
    } catch (const Failure&) {
      // Standard output itself is broken; the line on standard error still tells.
    }
  }
  if (!failure.detail().empty())
    std::fprintf(stderr, "%s: %s\n", program, failure.detail().c_str());
  std::fflush(stderr);
  return fault_status(failure.fault());
}

void allocation_stop(const char* routine, const char* condition) {
  fail(Fault::allocation, std::string(routine) + ": Assertion `" + condition + "' failed.");
}

}  // namespace common
