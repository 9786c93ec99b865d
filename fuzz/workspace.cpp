#include "fuzz/workspace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {
namespace {

std::string workspace_path;

void remove_workspace() {
  std::error_code ignored;
  if (!workspace_path.empty()) std::filesystem::remove_all(workspace_path, ignored);
}

// argv with its path arguments absolute, kept for the process's lifetime.
void make_paths_absolute(int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  const std::string here = std::filesystem::current_path().string() + "/";
  const char* const path_flags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict="};
  for (int i = 0; i < *argc; ++i) {
    std::string argument = (*argv)[i];
    if (i > 0 && !argument.empty() && argument[0] != '-' && argument[0] != '/') {
      argument = here + argument;
    } else {
      for (const std::string flag : path_flags) {
        if (argument.rfind(flag, 0) == 0 && argument.size() > flag.size() &&
            argument[flag.size()] != '/')
          argument.insert(flag.size(), here);
      }
    }
    arguments.push_back(argument);
  }
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argv = pointers.data();
}

}  // namespace

void give_up(const char* what) {
  std::perror(what);
  std::abort();
}

const std::string& enter_workspace(int* argc, char*** argv) {
  make_paths_absolute(argc, argv);
  return enter_workspace();
}

const std::string& enter_workspace() {
  // The programs run in-process on one thread: tiny tables gain nothing from more, and starting a
  // pool of every CPU for each input would be most of a run's cost. Their thread counts are
  // tested elsewhere; here the inputs are what varies.
  ::setenv("OMP_NUM_THREADS", "1", 1);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-work-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) give_up("mkdtemp");
  workspace_path = std::filesystem::absolute(buffer.data()).string();
  if (::chdir(workspace_path.c_str()) != 0) give_up("chdir");
  std::atexit(remove_workspace);
  int null_fd = ::open("/dev/null", O_WRONLY);
  if (null_fd < 0 || ::dup2(null_fd, STDOUT_FILENO) < 0) give_up("/dev/null");
  ::close(null_fd);
  return workspace_path;
}

const char* write_input(const std::uint8_t* data, std::size_t size, const char* name) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) give_up(name);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) give_up(name);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return name;
}

void clear_directory(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
}

}  // namespace fuzz
