// The error funnel: every exception a run's body lets out, of whatever type, becomes one line on
// standard error and an exit status, never an abort; the project's own stops keep their status.
#include "common/run/run_guarded.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "common/base/failure.hpp"

namespace {

// Deliberately not derived from std::exception, so a handler for that base cannot catch it. Its
// place in the unnamed namespace is why the expected report spells the type with "(anonymous
// namespace)::".
struct NotAnException {};

struct Outcome {
  int status;
  std::string err;
};

// Capture starts before the body runs and is collected once run_guarded has returned, so err holds
// just what that one run wrote to standard error.
Outcome guarded(const std::function<void()>& body) {
  // The usage status 2 differs from the 1 expected of the other failures, so the cases can tell
  // the two paths apart.
  const common::Reporting reporting{"prog", /*fault_messages=*/false, /*usage_error_status=*/2,
                                    "Try 'prog --help'."};
  testing::internal::CaptureStderr();
  const int status = common::run_guarded(reporting, body);
  return {status, testing::internal::GetCapturedStderr()};
}

TEST(RunGuarded, EveryExceptionIsOneLineAndAStatus) {
  const struct {
    const char* name;
    std::function<void()> body;
    int status;
    // The beginning of the expected report; the out-of-range case stops before the wording that
    // the standard library chooses.
    const char* err;
  } cases[] = {
      {"completed", [] {}, 0, ""},
      {"a failure", [] { common::fail(common::Fault::input_file, "t.txt: cut short"); }, 1,
       "prog: t.txt: cut short\n"},
      {"a usage error", [] { common::fail(common::Fault::usage_error, "unknown option -x"); }, 2,
       "prog: unknown option -x\nTry 'prog --help'.\n"},
      {"no memory", [] { throw std::bad_alloc(); }, 1, "prog: out of memory\n"},
      {"a length error", [] { throw std::length_error("vector::_M_default_append"); }, 1,
       "prog: unexpected error (std::length_error): vector::_M_default_append\n"},
      {"a system error",
       [] {
         // what() joins the given "thread" and the error code's own message with a colon, which
         // gives "thread: Resource temporarily unavailable".
         throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                 "thread");
       },
       1, "prog: unexpected error (std::system_error): thread: Resource temporarily unavailable\n"},
      {"an out-of-range index", [] { (void)std::string("ab").at(5); }, 1,
       "prog: unexpected error (std::out_of_range): "},
      {"an integer", [] { throw 42; }, 1, "prog: unexpected error: an exception of type int\n"},
      {"a class of its own", [] { throw NotAnException(); }, 1,
       "prog: unexpected error: an exception of type (anonymous namespace)::NotAnException\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = guarded(c.body);
    EXPECT_EQ(outcome.status, c.status);
    // Cuts the output to the length of the expected text, so a longer report still matches by its
    // start.
    EXPECT_EQ(outcome.err.substr(0, std::string(c.err).size()), c.err);
    // A completed run may leave err empty, and back() on an empty string is undefined.
    if (c.status != 0) {
      EXPECT_EQ(outcome.err.back(), '\n');  // one line ends every report
    }
  }
}

}  // namespace
