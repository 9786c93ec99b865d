#include "common/run/run_guarded.hpp"

#include <cstdio>
#include <new>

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
  if (!failure.detail().empty())
    std::fprintf(stderr, "%s: %s\n", reporting.program, failure.detail().c_str());
  if (failure.fault() == Fault::usage_error && reporting.usage_hint)
    std::fprintf(stderr, "%s\n", reporting.usage_hint);
  std::fflush(stderr);
  return fault_status(failure.fault(), reporting);
}

}  // namespace

int run_guarded(const Reporting& reporting, const std::function<void()>& body) {
  try {
    try {
      body();
      standard_output().flush();
    } catch (const std::bad_alloc&) {
      fail(Fault::allocation, "out of memory");
    }
  } catch (const Failure& failure) {
    return report(failure, reporting);
  }
  return 0;
}

}  // namespace common
