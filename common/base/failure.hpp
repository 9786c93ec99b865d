// Every stop of every program is a Failure thrown up to run_guarded (common/run/run_guarded.hpp),
// which reports it with the message, stream and exit status of its kind.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace common {

enum class Fault {
  usage_shown,          // the usage text has been printed (-h, or a required option missing)
  unrecognised_option,  // geneclust: "Unrecognised option" after getopt's own report
  usage_error,          // a bad command line of a program with named options and operands
  input_file,           // missing, unreadable, malformed or truncated input
  program,              // the labels do not hold exactly C distinct values
  rhepm,                // a sample lies in no class interval
  output_file,          // an output file could not be created, written or closed
  allocation,           // memory could not be had
  unexpected,           // an exception that no layer turned into a Failure: a fault of the program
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

[[noreturn]] void fail(Fault fault, std::string detail = {});

// The text written to standard output for a fault by the programs that print one ("" when
// the fault has none).
const char* fault_message(Fault fault);

// Allocation-failure diagnostic of a row matrix: names the routine and the failed condition.
[[noreturn]] void allocation_stop(const char* routine, const char* condition);

// Checks that `count` elements of `element_size` bytes fit in the address space and returns
// their size in bytes; otherwise fails with Fault::allocation naming `what`.
std::size_t require_obtainable(std::size_t count, std::size_t element_size, const char* what);

}  // namespace common
