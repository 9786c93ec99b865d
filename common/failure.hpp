// The one error funnel of both programs: every stop is a Failure thrown to main, which
// reports it with the message, stream and exit status of its kind.
#pragma once

#include <stdexcept>
#include <string>

namespace common {

enum class Fault {
  unrecognised_option,  // "Unrecognised option" after getopt's own report
  input_file,           // missing, unreadable, malformed or truncated input table
  program,              // the labels do not hold exactly C distinct values
  rhepm,                // a sample lies in no class interval
  output_file,          // an output file could not be created, written or closed
  allocation,           // memory could not be had
};

// Thrown by any layer; `detail` is the one line for standard error (may be empty).
class Failure : public std::runtime_error {
 public:
  Failure(Fault fault, std::string detail);
  Fault fault() const { return fault_; }
  const std::string& detail() const { return detail_; }

 private:
  Fault fault_;
  std::string detail_;
};

// Exit status of a usage request or fault.
inline constexpr int usage_status = 1;

[[noreturn]] void fail(Fault fault, std::string detail = {});

// The text written to standard output for a fault ("" when it has none).
const char* fault_message(Fault fault);

// Exit status of a fault. Every stop is an error, so every status is non-zero.
int fault_status(Fault fault);

// Flushes what is pending on standard output, writes the fault's message there and its
// detail (prefixed with the program name) on standard error, and returns the exit status.
int report_failure(const Failure& failure, const char* program);

// Allocation-failure diagnostic of a row matrix: names the routine and the failed condition.
[[noreturn]] void allocation_stop(const char* routine, const char* condition);

}  // namespace common
