#include "common/output/result_set.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "common/base/descriptor.hpp"
#include "common/base/failure.hpp"
#include "common/base/signal_cleanup.hpp"
#include "common/base/thread_pool.hpp"
#include "common/output/commit.hpp"
#include "common/output/folder_listing.hpp"
#include "common/output/output_path.hpp"

namespace common {
namespace {

constexpr std::string_view staging_prefix = ".incomplete-results-";
// In the staging folder; no result file starts with a dot.
constexpr const char* journal_name = ".journal";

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

using Listed = FolderEntry;

bool is_staging(const Listed& entry) {
  return entry.type == DT_DIR && std::string_view(entry.name).starts_with(staging_prefix);
}

// A staging folder of `folder_fd` locked for us, or -1 while its owner lives.
int lock_stopped_staging(int folder_fd, const std::string& name) {
  const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Removes the staging folder `name` of `folder_fd`, open at `staging_fd`, with its files.
bool remove_staging_folder(int folder_fd, int staging_fd, const std::string& name) {
  for (const Listed& entry : list_folder(staging_fd, name))
    if (entry.type == DT_REG) ::unlinkat(staging_fd, entry.name.c_str(), 0);
  return ::unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

std::vector<std::string> recover_result_folder(int folder_fd, const std::string& shown_folder) {
  std::vector<std::string> notes;
  for (const Listed& entry : list_folder(folder_fd, shown_folder)) {
    if (!is_staging(entry)) continue;
    const Descriptor staging(lock_stopped_staging(folder_fd, entry.name));
    if (staging.get() < 0) continue;
    CommitPlace place;
    place.base_fd = folder_fd;
    place.journal_dir_fd = staging.get();
    place.journal_name = journal_name;
    place.folders_to_sync = {folder_fd};
    place.shown = [&](const std::string& path) { return shown_folder + "/" + path; };
    const Recovery recovery = finish_interrupted_commit(place);
    const bool removed = remove_staging_folder(folder_fd, staging.get(), entry.name);
    std::string note = shown_folder + ": ";
    if (recovery == Recovery::completed)
      note += "completed putting in place the results of a run that was stopped while doing so";
    else if (recovery == Recovery::dropped)
      note +=
          "took back the results of a run that was stopped before it could put them all in place";
    else
      note += "removed the unfinished results of a run that was stopped";
    note += removed ? " (" + entry.name + ")"
                    : " (" + entry.name + " holds something else and was left where it is)";
    notes.push_back(std::move(note));
  }
  return notes;
}

bool has_stopped_runs(int folder_fd) {
  for (const Listed& entry : list_folder(folder_fd, "the result folder")) {
    if (!is_staging(entry)) continue;
    const Descriptor staging(lock_stopped_staging(folder_fd, entry.name));
    if (staging.get() >= 0) return true;
  }
  return false;
}

ResultSet::ResultSet(std::string folder, std::span<const std::string> final_names,
                     std::span<const std::string> inputs, FolderLock lock)
    : folder_(folder.empty() ? "." : std::move(folder)) {
  folder_fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0 && errno == ENOENT) {
    make_folders(folder_);
    folder_fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (folder_fd_ < 0) output_failure(shown_folder(), errno);
  wait_to_commit_ = lock == FolderLock::while_committing;
  bool locked = ::flock(folder_fd_, LOCK_EX | LOCK_NB) == 0;
  if (!locked && !wait_to_commit_) {
    const int error = errno;
    ::close(folder_fd_);
    folder_fd_ = -1;
    if (error == EWOULDBLOCK)
      fail(Fault::output_file, shown_folder() + ": another run is writing its results there");
    output_failure(shown_folder() + ": cannot be locked", error);
  }
  // A job that shares the folder and finds it locked leaves what stopped runs left to the
  // commit that holds it, or to its own.
  entries_ = scan_folder(locked);
  if (wait_to_commit_ && locked) ::flock(folder_fd_, LOCK_UN);
  check_final_names(final_names, inputs);
  set_stop_note("the results in " + shown_folder() + " were left as they were");
}

std::vector<ResultSet::Entry> ResultSet::scan_folder(bool recover) {
  std::vector<Listed> listed = list_folder(folder_fd_, shown_folder());
  if (recover && std::any_of(listed.begin(), listed.end(), [&](const Listed& entry) {
        return is_staging(entry) && entry.name != staging_name_;
      })) {
    for (std::string& note : recover_result_folder(folder_fd_, shown_folder()))
      notes_.push_back(std::move(note));
    listed = list_folder(folder_fd_, shown_folder());
  }
  std::vector<Entry> entries;
  entries.reserve(listed.size());
  for (Listed& entry : listed)
    entries.push_back({std::move(entry.name), entry.type == DT_REG, entry.inode});
  return entries;
}

void ResultSet::check_final_names(std::span<const std::string> final_names,
                                  std::span<const std::string> inputs) const {
  struct stat folder_info;
  if (::fstat(folder_fd_, &folder_info) != 0) output_failure(shown_folder(), errno);
  std::vector<std::pair<ino_t, const std::string*>> read;
  for (const std::string& input : inputs) {
    const std::optional<FileIdentity> identity = identity_of(input);
    if (identity && identity->device == folder_info.st_dev)
      read.push_back({identity->inode, &input});
  }
  for (const Entry& entry : entries_) {
    if (std::find(final_names.begin(), final_names.end(), entry.name) == final_names.end())
      continue;
    if (!entry.regular)
      fail(Fault::output_file,
           shown(entry.name) +
               ": is not a regular file (a link, a folder or a device), so no result "
               "is written there; remove it or choose another folder");
    for (const auto& [inode, path] : read)
      if (inode == entry.inode)
        fail(Fault::output_file, shown(entry.name) + ": is the input " +
                                     (*path == "-" ? "(standard input)" : *path) +
                                     ", which the results would replace; choose another folder");
  }
}

ResultSet::~ResultSet() {
  if (!committed_) remove_staging();
  if (staging_fd_ >= 0) ::close(staging_fd_);
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

void ResultSet::remove_staging() {
  if (staging_name_.empty()) return;
  const std::string staging = folder_ + "/" + staging_name_;
  for (Staged& file : staged_) {
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    ::unlinkat(staging_fd_, file.name.c_str(), 0);
    forget_on_signal(staging + "/" + file.name);
  }
  ::unlinkat(folder_fd_, staging_name_.c_str(), AT_REMOVEDIR);
  forget_on_signal(staging);
}

std::string ResultSet::shown_folder() const {
  return folder_ == "." ? "the current folder" : folder_;
}

std::string ResultSet::shown(const std::string& name) const {
  return folder_ == "." ? name : folder_ + "/" + name;
}

void ResultSet::make_staging() {
  for (int attempt = 0; staging_fd_ < 0; ++attempt) {
    std::string pattern = folder_ + "/" + std::string(staging_prefix) + "XXXXXX";
    {
      // Registered as soon as it exists, with no stop in between.
      const StopSignalsHeld held;
      if (::mkdtemp(pattern.data()) == nullptr)
        output_failure(shown_folder() + ": cannot create a staging folder", errno);
      remove_on_signal(pattern, true);
    }
    staging_name_ = pattern.substr(pattern.size() - staging_prefix.size() - 6);
    // Locked as its owner's. A run that shares the folder may take it for a stopped run's
    // before the lock and remove it, before or after the open: then another is made.
    const int fd = ::openat(folder_fd_, staging_name_.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) output_failure(pattern, errno);
    struct stat info;
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 &&
        info.st_nlink > 0) {
      staging_fd_ = fd;
      return;
    }
    if (fd >= 0) ::close(fd);
    forget_on_signal(pattern);
    if (attempt == 10) output_failure(shown_folder() + ": cannot create a staging folder", EAGAIN);
  }
}

TextWriter ResultSet::create(const std::string& name) {
  if (staging_name_.empty()) make_staging();
  const std::string staged = folder_ + "/" + staging_name_ + "/" + name;
  remove_on_signal(staged, false);
  const int fd = ::openat(staging_fd_, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    forget_on_signal(staged);
    output_failure(shown(name), error);
  }
  // The set keeps the descriptor, to make the file durable at the commit; the writer only
  // writes through it. The inode is read with the others at the commit.
  staged_.push_back({name, 0, fd});
  return TextWriter(fd, shown(name));
}

// Makes every staged file durable and closes it. Many files are flushed from a few threads at
// once: the file system then commits them together instead of one journal commit after
// another; a few are not worth the threads.
void ResultSet::make_durable() {
  std::vector<int> errors(staged_.size(), 0);
  const auto flush_file = [&](int i, int) {
    Staged& file = staged_[static_cast<std::size_t>(i)];
    if (::fsync(file.fd) != 0) errors[static_cast<std::size_t>(i)] = errno;
    if (::close(file.fd) != 0 && errors[static_cast<std::size_t>(i)] == 0)
      errors[static_cast<std::size_t>(i)] = errno;
    file.fd = -1;
  };
  constexpr std::size_t files_per_thread = 8;
  if (staged_.size() <= files_per_thread) {
    for (std::size_t i = 0; i < staged_.size(); ++i) flush_file(static_cast<int>(i), 0);
  } else {
    ThreadPool flushers(
        static_cast<int>(std::min<std::size_t>(staged_.size() / files_per_thread, 8)));
    flushers.run(static_cast<int>(staged_.size()), flush_file);
  }
  for (std::size_t i = 0; i < staged_.size(); ++i)
    if (errors[i] != 0) output_failure(shown(staged_[i].name), errors[i]);
}

void ResultSet::commit(const std::function<bool(std::string_view)>& stale) {
  // Durable before any is put in place.
  make_durable();

  // A run that holds the folder for its whole life holds it here too; this one waits for it,
  // then finishes what runs stopped meanwhile left, before its own files land.
  if (wait_to_commit_) {
    while (::flock(folder_fd_, LOCK_EX) != 0)
      if (errno != EINTR) output_failure(shown_folder() + ": cannot be locked", errno);
    entries_ = scan_folder(true);
  }

  // The staged files' inodes, for the journal, from one listing of the staging folder.
  if (staging_fd_ >= 0)
    for (const FolderEntry& entry : list_folder(staging_fd_, shown_folder()))
      for (Staged& file : staged_)
        if (file.name == entry.name) file.inode = entry.inode;
  CommitPlan plan;
  for (const Staged& file : staged_) {
    FileMove move{staging_name_ + "/" + file.name, file.name, file.inode};
    // What stands at the name is known from the scan of the folder; should it have changed
    // since, the move finds out.
    move.final_known = true;
    move.final_exists = std::any_of(entries_.begin(), entries_.end(),
                                    [&](const Entry& entry) { return entry.name == file.name; });
    plan.moves.push_back(std::move(move));
  }
  if (stale) {
    for (const Entry& file : entries_) {
      if (!file.regular || !stale(file.name)) continue;
      if (std::none_of(staged_.begin(), staged_.end(),
                       [&](const Staged& mine) { return mine.name == file.name; }))
        plan.removals.push_back({file.name, file.inode});
    }
  }
  CommitPlace place;
  place.base_fd = folder_fd_;
  place.journal_dir_fd = staging_fd_ >= 0 ? staging_fd_ : folder_fd_;
  place.journal_name = journal_name;
  place.folders_to_sync = {folder_fd_};
  place.shown = [this](const std::string& path) { return shown(path); };
  place.staging_fd = staging_fd_;
  if (staging_fd_ < 0 && !plan.removals.empty()) {
    // Nothing staged, only removals: the journal needs a staging folder of its own.
    make_staging();
    place.journal_dir_fd = staging_fd_;
  }
  commit_files(place, plan);
  committed_ = true;
  note_results_complete("the results in " + shown_folder() + " are complete");
  // The staged names now hold the earlier files, or nothing.
  remove_staging();
}

}  // namespace common
