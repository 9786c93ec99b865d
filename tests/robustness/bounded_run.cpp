#include "bounded_run.hpp"

#include <sys/stat.h>

#include <regex>

namespace robustness {

test_support::RunResult run_bounded(const std::string& program,
                                    const std::vector<std::string>& args, const Launch& launch) {
  std::string script;
#ifndef PROGRAMS_UNDER_ASAN
  script += "ulimit -v 1000000 || exit 125; ";
#endif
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
  static const std::regex note("==[0-9]+==WARNING: AddressSanitizer failed to allocate [^\n]*\n");
  result.err = std::regex_replace(result.err, note, "");
#endif
  return result;
}

std::string regex_quote(const std::string& text) {
  static const std::string special = "\\^$.|?*+()[]{}";
  std::string quoted;
  for (char c : text) {
    if (special.find(c) != std::string::npos) quoted += '\\';
    quoted += c;
  }
  return quoted;
}

bool is_one_printable_line(const std::string& err) {
  if (err.empty() || err.back() != '\n') return false;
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
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      snapshot += " = [" + test_support::read_file(path) + "]";
    else
      snapshot += " (not a regular file)";
    snapshot += "\n";
  }
  return snapshot;
}

}  // namespace robustness
