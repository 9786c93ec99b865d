/*
 * Turns each stop into one thrown type: the throwing helpers here all go through fail(), and
 * fault_message() maps the kind carried to fixed text.
 */
#include "common/base/failure.hpp"

#include <cstdint>

namespace common {

// The base is initialised first from a copy of detail, so the later move into detail_ loses
// nothing.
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
    case Fault::usage_shown:
    case Fault::usage_error:
    case Fault::allocation:
    case Fault::unexpected:
      return "";
  }
  // Reached only by a value that matches no enumerator.
  return "";
}

void allocation_stop(const char* routine, const char* condition) {
  fail(Fault::allocation, std::string(routine) + ": Assertion `" + condition + "' failed.");
}

std::size_t require_obtainable(std::size_t count, std::size_t element_size, const char* what) {
  // Dividing the limit keeps the test itself from wrapping; an element size of 0 skips the
  // division and yields 0 bytes.
  if (element_size != 0 && count > static_cast<std::size_t>(PTRDIFF_MAX) / element_size)
    fail(Fault::allocation, std::string(what) + " exceed the address space");
  return count * element_size;
}

}  // namespace common
