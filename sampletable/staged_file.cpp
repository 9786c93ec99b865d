#include "sampletable/staged_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "common/base/failure.hpp"
#include "common/base/signal_cleanup.hpp"

namespace sampletable {
namespace {

[[noreturn]] void output_failure(const std::string& what, int error) {
  common::fail(common::Fault::output_file, what + ": " + std::strerror(error));
}

// PATH.TAG-PID, then PATH.TAG-PID-2, -3, ... for the try'th attempt.
std::string name_beside(const std::string& path, const char* tag, int attempt) {
  std::string name = path;
  name.append(".").append(tag).append("-").append(std::to_string(static_cast<long>(::getpid())));
  if (attempt > 1) name.append("-").append(std::to_string(attempt));
  return name;
}

constexpr int attempts = 100;

// Keeps the file at `path` under a second name beside it, so that it can be put back;
// returns that name. A hard link keeps `path` in place meanwhile; where the file system
// has none, the file is moved aside instead.
std::string keep_aside(const std::string& path) {
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    const std::string kept = name_beside(path, "previous", attempt);
    if (::link(path.c_str(), kept.c_str()) == 0) return kept;
    if (errno == EEXIST) continue;
    struct stat info;
    if (::lstat(kept.c_str(), &info) == 0) continue;
    if (std::rename(path.c_str(), kept.c_str()) == 0) return kept;
    output_failure(path + ": the earlier file cannot be kept while it is replaced", errno);
  }
  output_failure(path + ": the earlier file cannot be kept while it is replaced", EEXIST);
}

struct Moved {
  std::string path;
  std::optional<std::string> kept;  // the earlier file of the name, if there was one
};

// Puts the earlier file kept as `kept` back at `path`. When `path` still is that file (the
// kept name a second link to it), rename does nothing and the second link is dropped.
bool put_back(const std::string& kept, const std::string& path) {
  const bool restored = std::rename(kept.c_str(), path.c_str()) == 0;
  ::unlink(kept.c_str());
  return restored;
}

// Takes back the moves of `moved`, the last first; returns whether every one was undone.
bool undo(const std::vector<Moved>& moved) {
  bool undone = true;
  for (auto it = moved.rbegin(); it != moved.rend(); ++it)
    undone = (it->kept ? put_back(*it->kept, it->path) : ::unlink(it->path.c_str()) == 0) && undone;
  return undone;
}

// Makes the renames in the folder of `path` durable; a folder that cannot be synced costs
// durability only, so it is not an error.
void sync_folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool regular_file_at(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

StagedFile::StagedFile(std::string path) : path_(std::move(path)) {
  for (int attempt = 1; fd_ < 0; ++attempt) {
    staged_path_ = name_beside(path_, "partial", attempt);
    // Registered only once it is ours, and with no stop in between.
    const common::StopSignalsHeld held;
    fd_ = ::open(staged_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      common::remove_on_signal(staged_path_, false);
    } else if (errno != EEXIST || attempt == attempts) {
      output_failure(path_ + ": cannot be created", errno);
    }
  }
  writer_ = std::make_unique<common::TextWriter>(fd_, path_);
}

StagedFile::~StagedFile() {
  writer_.reset();
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) {
    ::unlink(staged_path_.c_str());
    common::forget_on_signal(staged_path_);
  }
}

void StagedFile::finish() {
  writer_->flush();
  const int fd = fd_;
  fd_ = -1;
  const bool synced = ::fsync(fd) == 0;
  const int error = errno;
  if (::close(fd) != 0 || !synced) output_failure(path_, synced ? errno : error);
}

void commit_together(std::span<StagedFile* const> files) {
  const common::StopSignalsHeld held;
  std::vector<Moved> moved;
  for (std::size_t i = 0; i < files.size(); ++i) {
    StagedFile& file = *files[i];
    // The last move needs no undoing, so only the files before it keep their earlier file.
    std::optional<std::string> kept;
    if (i + 1 < files.size() && regular_file_at(file.path_)) {
      try {
        kept = keep_aside(file.path_);
      } catch (...) {
        undo(moved);
        throw;
      }
    }
    if (std::rename(file.staged_path_.c_str(), file.path_.c_str()) != 0) {
      const int error = errno;
      if (kept) put_back(*kept, file.path_);
      std::string outcome;
      if (!moved.empty())
        outcome = undo(moved) ? "; nothing was replaced"
                              : "; the files put in place before it could not all be taken back";
      common::fail(common::Fault::output_file,
                   file.path_ + ": cannot be put in place: " + std::strerror(error) + outcome);
    }
    file.committed_ = true;
    common::forget_on_signal(file.staged_path_);
    moved.push_back({file.path_, std::move(kept)});
  }
  for (const Moved& m : moved) {
    if (m.kept) ::unlink(m.kept->c_str());
    sync_folder_of(m.path);
  }
}

}  // namespace sampletable
