#include "common/run/run_guarded.hpp"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

#include "common/base/signal_cleanup.hpp"
#include "common/base/standard_streams.hpp"
#include "common/output/text_writer.hpp"

namespace common {

int fault_status(Fault fault, const Reporting& reporting) {
  return fault == Fault::usage_error ? reporting.usage_error_status : 1;
}

namespace {

int report(const Failure& failure, const Reporting& reporting) {
  TextWriter& out = standard_output();
  if (!out.failed()) {
    try {
      if (reporting.fault_messages) out.text(fault_message(failure.fault()));
      out.flush();
    } catch (const Failure&) {
      // Standard output itself is broken; the line on standard error still tells.
    }
  }
  if (!failure.detail().empty()) {
    // A fault after the results were put in place (standard output full, say) leaves them whole.
    const std::string& complete = results_complete_note();
    std::fprintf(stderr, "%s: %s%s%s%s\n", reporting.program, failure.detail().c_str(),
                 complete.empty() ? "" : " (", complete.c_str(), complete.empty() ? "" : ")");
  }
  if (failure.fault() == Fault::usage_error && !reporting.usage_hint.empty())
    std::fprintf(stderr, "%s\n", reporting.usage_hint.c_str());
  std::fflush(stderr);
  return fault_status(failure.fault(), reporting);
}

// The name of `type` as the source spells it ("std::length_error").
std::string type_name(const std::type_info* type) {
  if (type == nullptr) return "unknown";
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? readable.get() : type->name();
}

// The stop that the exception in flight stands for. Anything but a Failure or an allocation
// failure escaped every layer: it is still reported as one line and status 1, so that the
// stack unwinds (removing staged files) and the run never aborts.
Failure failure_in_flight() {
  try {
    throw;
  } catch (const Failure& failure) {
    return failure;
  } catch (const std::bad_alloc&) {
    return Failure(Fault::allocation, "out of memory");
  } catch (const std::exception& error) {
    return Failure(Fault::unexpected,
                   "unexpected error (" + type_name(&typeid(error)) + "): " + error.what());
  } catch (...) {
    return Failure(Fault::unexpected, "unexpected error: an exception of type " +
                                          type_name(abi::__cxa_current_exception_type()));
  }
}

}  // namespace

Reporting named_options_reporting(const char* program) {
  return {program, /*fault_messages=*/false, /*usage_error_status=*/2,
          std::string("Try '") + program + " --help' for the usage."};
}

void warn(const char* program, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program, what.c_str());
  std::fflush(stderr);
}

void warn_about_table(const char* program, const std::string& table, const std::string& what) {
  warn(program, (table == "-" ? std::string("standard input") : table) + ": warning: " + what);
}

int run_guarded(const Reporting& reporting, const std::function<void()>& body) {
  guard_standard_streams();
  set_stop_program(reporting.program);
  try {
    body();
    standard_output().flush();
  } catch (...) {
    try {
      return report(failure_in_flight(), reporting);
    } catch (const std::bad_alloc&) {  // no memory left even to word the stop
      return report(Failure(Fault::allocation, "out of memory"), reporting);
    }
  }
  return 0;
}

}  // namespace common
