// Running a built program under strace, for the tests that inject faults into its system calls
// (a kill at the N-th rename, a delay after one).
#pragma once

#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace test_support {

// Whether strace is installed and may trace here; tests skip, saying so, where it may not.
bool strace_works();

// `argv` run under "strace -f -e INJECTION" (e.g. "inject=renameat2:signal=SIGKILL:when=3").
std::vector<std::string> traced(const std::string& injection, std::vector<std::string> argv);

// Options for a traced run in `cwd`: the leak checker of a sanitizer build cannot work under
// ptrace, so it is turned off there.
RunOptions traced_in(const std::string& cwd);

}  // namespace test_support
