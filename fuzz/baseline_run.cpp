/*
 * Runs a program in a child process and gathers what it left as plain strings, so that two runs
 * can be compared. Elapsed times differ from run to run and are masked before comparing.
 */
#include "baseline_run.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "workspace.hpp"

namespace fuzz {

int run_baseline(const std::string& program, const std::vector<std::string>& args,
                 const std::string& dir, const std::string& out_path) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers reach into the strings of words, which must not change until execv has used
  // them.
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) give_up("fork");
  if (child == 0) {
    // Opened before chdir, so a relative out_path is resolved in the caller's directory, but a
    // relative program path in dir.
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    // _exit skips the exit handlers and stream buffers copied from the parent.
    if (out < 0 || null_fd < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
        ::dup2(null_fd, STDERR_FILENO) < 0 || ::chdir(dir.c_str()) != 0)
      ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) give_up("waitpid");
  // A program ended by signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void clear_directory(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
}

// Subdirectories are skipped, not searched.
std::map<std::string, std::string> files_of(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = read_all(entry.path().string());
  return files;
}

// A file that cannot be opened reads as an empty string.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "TOTAL TIME REQUIRED=125 millisec" becomes "TOTAL TIME REQUIRED=# millisec"; with no digits
// after the equals sign, the "#" is simply inserted.
std::string mask_elapsed_time(std::string out) {
  static const std::string lead = "TOTAL TIME REQUIRED=";
  for (std::size_t at = out.find(lead); at != std::string::npos; at = out.find(lead, at + 1)) {
    const std::size_t from = at + lead.size();
    std::size_t to = from;
    while (to < out.size() && (out[to] == '-' || (out[to] >= '0' && out[to] <= '9'))) ++to;
    out.replace(from, to - from, "#");
  }
  return out;
}

}  // namespace fuzz
