// Helpers for end-to-end tests: scratch directories, files, and running a built program.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary directory, removed with its contents.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
std::optional<std::string> read_file_if_exists(const std::string& path);
void write_file(const std::string& path, const std::string& contents);
bool file_exists(const std::string& path);
// Names of the entries of a directory, sorted.
std::vector<std::string> list_dir(const std::string& path);
// Every entry of a directory, name to contents.
std::map<std::string, std::string> read_files(const std::string& dir);

struct RunResult {
  int status = -1;  // exit status, or 128 + signal number when killed
  std::string out;  // standard output
  std::string err;  // standard error
};

struct RunOptions {
  std::string cwd;    // working directory; empty for the current one
  std::string input;  // written to standard input
  std::map<std::string, std::optional<std::string>> env;  // set (or, with nullopt, unset)
};

// Options that only set the working directory.
RunOptions in_dir(const std::string& cwd);

// A program started and not yet waited for; its standard streams go to temporary files.
class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& argv, const RunOptions& options);
  ~RunningProgram();  // waits for the program if nobody has
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  int pid() const { return pid_; }
  void send(int signal_number) const;
  // Waits for the program to end and collects its status and streams (once).
  RunResult wait();

 private:
  int pid_ = -1;
  std::string out_name_, err_name_, in_name_;
  int out_fd_ = -1, err_fd_ = -1, in_fd_ = -1;
};

// Runs argv[0] with its arguments and waits for it. TERM is unset unless `env` sets it,
// so "clear" writes nothing to standard output.
RunResult run_program(const std::vector<std::string>& argv, const RunOptions& options = {});

// The same with the elapsed-time figure of "TOTAL TIME REQUIRED=<n> millisec" masked to "#".
std::string mask_elapsed_time(const std::string& out);

}  // namespace test_support
