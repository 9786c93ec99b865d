#include "common/output/result_set.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/signal_cleanup.hpp"
#include "common/base/thread_pool.hpp"

namespace common {
namespace {

[[noreturn]] void output_failure(const std::string& what, int error) {
  fail(Fault::output_file, what + ": " + std::strerror(error));
}

// mkdir -p: creates `path` and its missing parents.
void make_folders(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) return;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) make_folders(path.substr(0, slash));
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
    output_failure(path + ": cannot be created", errno);
}

struct Identity {
  dev_t device;
  ino_t inode;
  std::string path;
};

}  // namespace

ResultSet::ResultSet(std::string folder, std::span<const std::string> final_names,
                     std::span<const std::string> inputs, FolderLock lock)
    : folder_(folder.empty() ? "." : std::move(folder)) {
  make_folders(folder_);
  folder_fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) output_failure(shown_folder(), errno);
  wait_to_commit_ = lock == FolderLock::while_committing;
  if (!wait_to_commit_ && ::flock(folder_fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(folder_fd_);
    folder_fd_ = -1;
    if (error == EWOULDBLOCK)
      fail(Fault::output_file, shown_folder() + ": another run is writing its results there");
    output_failure(shown_folder() + ": cannot be locked", error);
  }

  std::vector<Identity> read;
  for (const std::string& input : inputs) {
    struct stat info;
    if (::stat(input.c_str(), &info) == 0) read.push_back({info.st_dev, info.st_ino, input});
  }
  for (const std::string& name : final_names) {
    struct stat info;
    if (::fstatat(folder_fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      output_failure(shown(name), errno);
    }
    if (!S_ISREG(info.st_mode))
      fail(Fault::output_file,
           shown(name) +
               ": is not a regular file (a link, a folder or a device), so no result "
               "is written there; remove it or choose another folder");
    for (const Identity& input : read)
      if (input.device == info.st_dev && input.inode == info.st_ino)
        fail(Fault::output_file, shown(name) + ": is the input " + input.path +
                                     ", which the results would replace; choose another folder");
  }
}

ResultSet::~ResultSet() {
  if (!committed_) remove_staging();
  if (staging_fd_ >= 0) ::close(staging_fd_);
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

void ResultSet::remove_staging() {
  if (staging_.empty()) return;
  for (const std::string& name : names_) {
    ::unlinkat(staging_fd_, name.c_str(), 0);
    forget_on_signal(staging_ + "/" + name);
  }
  ::rmdir(staging_.c_str());
  forget_on_signal(staging_);
}

std::string ResultSet::shown_folder() const {
  return folder_ == "." ? "the current folder" : folder_;
}

std::string ResultSet::shown(const std::string& name) const {
  return folder_ == "." ? name : folder_ + "/" + name;
}

TextWriter ResultSet::create(const std::string& name) {
  if (staging_.empty()) {
    std::string pattern = folder_ + "/.incomplete-results-XXXXXX";
    // Registered before it exists, so that no stop can leave it behind unnoticed.
    if (::mkdtemp(pattern.data()) == nullptr)
      output_failure(shown_folder() + ": cannot create a staging folder", errno);
    staging_ = pattern;
    remove_on_signal(staging_, true);
    staging_fd_ = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (staging_fd_ < 0) output_failure(staging_, errno);
  }
  remove_on_signal(staging_ + "/" + name, false);
  const int fd = ::openat(staging_fd_, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    forget_on_signal(staging_ + "/" + name);
    output_failure(shown(name), error);
  }
  names_.push_back(name);
  return TextWriter::adopt(fd, shown(name));
}

void ResultSet::commit(const std::function<bool(std::string_view)>& stale) {
  // Durable before any is put in place. Many files are flushed from a few threads at once: the
  // file system then commits them together instead of one journal commit after another; a few
  // are not worth the threads.
  std::vector<int> errors(names_.size(), 0);
  const auto flush_file = [&](int i, int) {
    const std::string& name = names_[static_cast<std::size_t>(i)];
    const int fd = ::openat(staging_fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      errors[static_cast<std::size_t>(i)] = errno;
      return;
    }
    if (::fsync(fd) != 0) errors[static_cast<std::size_t>(i)] = errno;
    ::close(fd);
  };
  constexpr std::size_t files_per_thread = 8;
  if (names_.size() <= files_per_thread) {
    for (std::size_t i = 0; i < names_.size(); ++i) flush_file(static_cast<int>(i), 0);
  } else {
    ThreadPool flushers(
        static_cast<int>(std::min<std::size_t>(names_.size() / files_per_thread, 8)));
    flushers.run(static_cast<int>(names_.size()), flush_file);
  }
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (errors[i] != 0) output_failure(shown(names_[i]), errors[i]);

  // A run that holds the folder for its whole life holds it here too; this one waits for it.
  if (wait_to_commit_) {
    while (::flock(folder_fd_, LOCK_EX) != 0)
      if (errno != EINTR) output_failure(shown_folder() + ": cannot be locked", errno);
  }
  // A stop lands either before the first rename (nothing has changed) or after the last (the
  // new set is complete).
  const StopSignalsHeld held;
  for (const std::string& name : names_) {
    if (::renameat(staging_fd_, name.c_str(), folder_fd_, name.c_str()) != 0)
      output_failure(shown(name) + ": cannot be put in place", errno);
    forget_on_signal(staging_ + "/" + name);
  }
  if (stale) {
    const int listing_fd = ::dup(folder_fd_);
    DIR* listing = listing_fd >= 0 ? ::fdopendir(listing_fd) : nullptr;
    if (listing == nullptr) output_failure(shown_folder(), errno);
    std::vector<std::string> doomed;
    while (const dirent* entry = ::readdir(listing)) {
      const std::string_view name = entry->d_name;
      if (!stale(name) || std::find(names_.begin(), names_.end(), name) != names_.end()) continue;
      struct stat info;
      if (::fstatat(folder_fd_, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(info.st_mode))
        doomed.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : doomed)
      if (::unlinkat(folder_fd_, name.c_str(), 0) != 0 && errno != ENOENT)
        output_failure(shown(name) + ": the earlier run's file cannot be removed", errno);
  }
  if (!staging_.empty()) {
    ::rmdir(staging_.c_str());
    forget_on_signal(staging_);
  }
  ::fsync(folder_fd_);
  committed_ = true;
}

}  // namespace common
