/*
 * Launches a program through a short /bin/sh script assembled from the launch settings, and gives
 * tests two ways to judge what it left behind: its error text and its directory. The program path
 * and arguments reach the script as $0 and "$@", so the shell never parses them as code. Sanitizer
 * builds swap the memory limit for an allocator option and filter the captured error text.
 */
#include "tests/robustness/bounded_run.hpp"

#include <sys/stat.h>

namespace robustness {

test_support::RunResult run_bounded(const std::string& program,
                                    const std::vector<std::string>& args, const Launch& launch) {
  std::string script;
#ifndef PROGRAMS_UNDER_ASAN
  script += "ulimit -v 1000000 || exit 125; ";
#endif
  // The pipeline's status is that of its last command, the program, and a redirection appended
  // below applies to it too.
  if (launch.through_pipe)
    script += "cat | \"$0\" \"$@\"";
  else
    script += "exec \"$0\" \"$@\"";
  if (launch.stdout_full) script += " >/dev/full";

  std::vector<std::string> argv = {"/bin/sh", "-c", script, program};
  argv.insert(argv.end(), args.begin(), args.end());
  test_support::RunOptions options;
  options.cwd = launch.cwd;
  options.input = launch.input;
#ifdef PROGRAMS_UNDER_ASAN
  options.env["ASAN_OPTIONS"] = "allocator_may_return_null=1";
#endif
  auto result = test_support::run_program(argv, options);
#ifdef PROGRAMS_UNDER_ASAN
  // The sanitizer's own note on each refused allocation is no part of the program's output.
  std::string kept;
  std::size_t from = 0;
  while (from < result.err.size()) {
    std::size_t end = result.err.find('\n', from);
    end = end == std::string::npos ? result.err.size() : end + 1;
    const std::string line = result.err.substr(from, end - from);
    if (!(line.rfind("==", 0) == 0 &&
          line.find("WARNING: AddressSanitizer failed to allocate") != std::string::npos))
      kept += line;
    from = end;
  }
  result.err = kept;
#endif
  return result;
}

bool is_one_printable_line(const std::string& err) {
  if (err.empty() || err.back() != '\n') return false;
  // The final newline is left out of the loop, so an earlier one is rejected as a control
  // character.
  for (std::size_t i = 0; i + 1 < err.size(); ++i) {
    auto c = static_cast<unsigned char>(err[i]);
    if ((c < 0x20 && c != '\t') || c >= 0x7f) return false;
  }
  return true;
}

std::string directory_snapshot(const std::string& dir) {
  std::string snapshot;
  for (const auto& name : test_support::list_dir(dir)) {
    const std::string path = dir + "/" + name;
    struct stat info;
    snapshot += name;
    // lstat does not follow links, so a symbolic link is noted as such and not read.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      snapshot += " = [" + test_support::read_file(path) + "]";
    else
      snapshot += " (not a regular file)";
    snapshot += "\n";
  }
  return snapshot;
}

}  // namespace robustness
