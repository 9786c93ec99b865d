/*
 * Builds strace command lines and their environment, after a probe that runs once per process.
 */
#include "tests/support/tracing.hpp"

#include <cstdlib>

namespace test_support {

bool strace_works() {
  // Tracing `true` also catches an strace that is installed but denied ptrace.
  static const bool works =
      run_program({"/bin/sh", "-c", "command -v strace >/dev/null && strace -o /dev/null true"})
          .status == 0;
  return works;
}

std::vector<std::string> traced(const std::string& injection, std::vector<std::string> argv) {
  std::vector<std::string> all = {"strace", "-f", "-o", "/dev/null", "-e", injection, "--"};
  all.insert(all.end(), argv.begin(), argv.end());
  return all;
}

RunOptions traced_in(const std::string& cwd) {
  RunOptions options = in_dir(cwd);
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Appended last to override an inherited setting: "verbosity=1" becomes
  // "verbosity=1:detect_leaks=0"; unset or empty gets no colon.
  options.env["ASAN_OPTIONS"] =
      std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
  return options;
}

}  // namespace test_support
