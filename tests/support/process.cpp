/*
 * Runs programs for tests and handles the files around them. A program is started by fork and exec
 * with its three standard streams on temporary files; waiting for it reaps the process, reads the
 * two output files back and deletes all three. `pid_` carries the state: it is positive from the
 * start until the wait, and -1 afterwards. The file helpers throw when a test's own files cannot
 * be read or written, so a broken setup does not pass for a result.
 */
#include "tests/support/process.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

ScratchDir::ScratchDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/gc-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
  // The overload with an error code keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string& path) {
  auto contents = read_file_if_exists(path);
  if (!contents) throw std::runtime_error("cannot read " + path);
  return *contents;
}

std::optional<std::string> read_file_if_exists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// lstat does not follow links, so a dangling link counts as existing.
bool file_exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  // The iterator gives entries in no particular order.
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> read_files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& name : list_dir(dir)) files[name] = read_file(dir + "/" + name);
  return files;
}

namespace {

// The caller owns both the open descriptor and the file, and has to close and unlink them.
int temp_file(std::string& name) {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/gc-run-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  name = buffer.data();
  return fd;
}

}  // namespace

RunOptions in_dir(const std::string& cwd) {
  RunOptions options;
  options.cwd = cwd;
  return options;
}

RunningProgram::RunningProgram(const std::vector<std::string>& argv, const RunOptions& options) {
  out_fd_ = temp_file(out_name_);
  err_fd_ = temp_file(err_name_);
  in_fd_ = temp_file(in_name_);
  // The input is complete before the fork, and the offset is then set back to 0, as the child
  // shares it and would otherwise start at the end.
  if (!options.input.empty() && ::write(in_fd_, options.input.data(), options.input.size()) !=
                                    static_cast<ssize_t>(options.input.size()))
    throw std::runtime_error("cannot write standard input");
  ::lseek(in_fd_, 0, SEEK_SET);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::dup2(in_fd_, 0);
    ::dup2(out_fd_, 1);
    ::dup2(err_fd_, 2);
    // _exit leaves the stdio buffers copied from the parent unflushed.
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) _exit(126);
    ::unsetenv("TERM");
    // Comes after TERM is unset, so `env` can still set it.
    for (const auto& [name, value] : options.env) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    // Reached only if execvp fails.
    _exit(127);
  }
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0) wait();
}

void RunningProgram::send(int signal_number) const {
  // The check matters: kill with a pid of -1 would signal all processes it may.
  if (pid_ > 0) ::kill(pid_, signal_number);
}

RunResult RunningProgram::wait() {
  RunResult result;
  // A second call returns the default result, with status -1.
  if (pid_ <= 0) return result;
  int wait_status = 0;
  // A signal handled by the test process can interrupt the wait.
  while (::waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  ::close(out_fd_);
  ::close(err_fd_);
  ::close(in_fd_);
  // A program killed by signal 9 gives 137.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  result.out = read_file(out_name_);
  result.err = read_file(err_name_);
  ::unlink(out_name_.c_str());
  ::unlink(err_name_.c_str());
  ::unlink(in_name_.c_str());
  return result;
}

RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options) {
  return RunningProgram(argv, options).wait();
}

// Scanned by hand: std::regex trips a false maybe-uninitialized warning in the sanitizer build.
std::string mask_elapsed_time(const std::string& out) {
  static const std::string prefix = "TOTAL TIME REQUIRED=";
  static const std::string suffix = " millisec";
  std::string masked;
  std::size_t from = 0;
  for (std::size_t at; (at = out.find(prefix, from)) != std::string::npos;) {
    std::size_t figure = at + prefix.size();
    std::size_t end = figure < out.size() && out[figure] == '-' ? figure + 1 : figure;
    std::size_t first_digit = end;
    while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
    masked.append(out, from, figure - from);
    // "=12 millisec" becomes "=# millisec"; without digits or the suffix, the text is kept as it
    // is.
    if (end > first_digit && out.compare(end, suffix.size(), suffix) == 0) {
      masked += '#';
      from = end;
    } else {
      from = figure;
    }
  }
  masked.append(out, from);
  return masked;
}

}  // namespace test_support
