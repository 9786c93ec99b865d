/*
 * Writes output into locked temporary files beside their final paths and then puts a group of them
 * in place through a journal, so that a reader ends up with all of the new files or all of the
 * earlier ones. A caller constructs each StagedFile, writes through out(), calls finish() to make
 * the bytes durable, and only then passes the files to commit_together, which does not flush. That
 * call locks the folders, deals with leftovers of stopped runs, builds a plan of moves and hands
 * it to commit_files. A reader calls finish_stopped_commit on a path first, to complete what a
 * killed run left. The flock on each staged file tells a living run's file from an abandoned one.
 */
#include "common/output/staged_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/base/descriptor.hpp"
#include "common/base/failure.hpp"
#include "common/base/signal_cleanup.hpp"
#include "common/output/commit.hpp"
#include "common/output/folder_listing.hpp"

namespace common {
namespace {

// Part of the on-disk protocol: commit_together names the journal with it, and both recovery
// routes find journals by it. For "out.txt" the journal is "out.txt.commit-journal".
constexpr std::string_view journal_suffix = ".commit-journal";

[[noreturn]] void output_failure(const std::string& what, int error) {
  fail(Fault::output_file, what + ": " + std::strerror(error));
}

// PATH.partial-PID, then PATH.partial-PID-2, -3, ... for the attempt'th try.
std::string staged_name_for(const std::string& path, int attempt) {
  std::string name = path + ".partial-" + std::to_string(static_cast<long>(::getpid()));
  if (attempt > 1) name.append("-").append(std::to_string(attempt));
  return name;
}

// Bounds the search for a free staged name, so that the last name tried ends in "-100" before the
// constructor fails.
constexpr int attempts = 100;

// A folder of a commit, open and locked for its duration.
struct LockedFolder {
  std::string path;
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

int open_folder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) output_failure(path, errno);
  return fd;
}

// A signal can interrupt the wait, so EINTR starts it again; any other error ends the commit
// before a file is touched.
void lock_folder(int fd, const std::string& path) {
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) output_failure(path + ": cannot be locked", errno);
}

// Removes `name` of the folder `fd` when it is a regular file that no living run holds locked;
// returns whether it did.
bool remove_if_unowned(int fd, const std::string& name) {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, and O_NOFOLLOW refuses a
  // link. The fstat below then works on what was really opened.
  const Descriptor file(::openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info, now;
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The lock belongs to this separate open of the file, so it is refused even when the owner is a
  // StagedFile in this same process.
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // The name may have been given to another file between the open and the lock, so it is removed
  // only if it still leads to the inode that was locked.
  return ::fstatat(fd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == info.st_ino &&
         ::unlinkat(fd, name.c_str(), 0) == 0;
}

// Whether `name` is a file staged or kept aside beside `base` by a run: BASE.partial-N[-M] or
// BASE.previous-N[-M].
bool staged_beside(std::string_view name, std::string_view base) {
  if (!name.starts_with(base)) return false;
  name.remove_prefix(base.size());
  if (!name.starts_with(".partial-") && !name.starts_with(".previous-")) return false;
  // With base "out.txt", the name "out.txt.partial-123-2" is cut to "123-2" here and accepted,
  // while "out.txt.partial-" leaves nothing and "out.txt.partial-old" leaves letters, so both are
  // refused.
  name.remove_prefix(name.find('-') + 1);
  return !name.empty() && name.find_first_not_of("0123456789-") == std::string_view::npos &&
         name[0] != '-';
}

CommitPlace place_in(const LockedFolder& folder, const std::string& journal_name) {
  CommitPlace place;
  place.base_fd = folder.fd;
  place.journal_dir_fd = folder.fd;
  place.journal_name = journal_name;
  place.folders_to_sync = {folder.fd};
  // The path is copied into the function, so the place does not depend on `folder` for its
  // messages; the descriptors it holds still must stay open. Absolute names are shown as they are.
  place.shown = [path = folder.path](const std::string& name) {
    return name.starts_with("/") || path == "." ? name : path + "/" + name;
  };
  return place;
}

// Finishes every commit a stopped run left in `folder`, removes the files it staged, and says
// so in `notes`.
void finish_stopped_commits(const LockedFolder& folder, const std::vector<FolderEntry>& entries,
                            std::vector<std::string>& notes) {
  for (const FolderEntry& entry : entries) {
    if (entry.type != DT_REG || !std::string_view(entry.name).ends_with(journal_suffix)) continue;
    CommitPlace place = place_in(folder, entry.name);
    std::vector<std::string> staged;
    const Recovery recovery = finish_interrupted_commit(place, &staged);
    // The listing and the journal may both be older than the folder's present state; a name that
    // is gone or still locked is simply passed over.
    for (const std::string& name : staged) remove_if_unowned(folder.fd, name);
    if (recovery != Recovery::none)
      notes.push_back(place.shown(entry.name) +
                      (recovery == Recovery::completed
                           ? ": completed putting in place the files of a run that was stopped "
                             "while doing so"
                           : ": took back the files of a run that was stopped before it could put "
                             "them all in place"));
  }
}

std::string absolute_folder(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) output_failure(path, errno);
  return resolved;
}

}  // namespace

StagedFile::StagedFile(std::string path) : path_(std::move(path)) {
  // Ends once fd_ holds a file that is both created and locked. A name already taken, or one lost
  // before the lock, leaves fd_ negative and moves on to the next number.
  for (int attempt = 1; fd_ < 0; ++attempt) {
    staged_path_ = staged_name_for(path_, attempt);
    // Registered only once it is ours, and with no stop in between.
    const StopSignalsHeld held;
    // O_EXCL makes creation fail with EEXIST on any existing name, a link included, so the file is
    // known to be new. The mode is narrowed by the process's umask.
    fd_ = ::open(staged_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      if (errno != EEXIST || attempt == attempts)
        output_failure(path_ + ": cannot be created", errno);
      continue;
    }
    // Locked as its owner's. A run that took it for a stopped one's before the lock may have
    // removed it: then another name is taken.
    struct stat info;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd_, &info) != 0 || info.st_nlink == 0) {
      ::close(fd_);
      fd_ = -1;
      if (attempt == attempts) output_failure(path_ + ": cannot be created", EAGAIN);
      continue;
    }
    inode_ = info.st_ino;
    remove_on_signal(staged_path_, false);
  }
  // This constructor leaves the descriptor with StagedFile: the writer never closes it, and so the
  // lock lasts until the destructor.
  writer_ = std::make_unique<TextWriter>(fd_, path_);
}

StagedFile::~StagedFile() {
  // The writer goes first because its destructor still drains its buffer into fd_. The descriptor
  // is closed last, so the staged name is gone before its lock is released.
  writer_.reset();
  if (!committed_) {
    ::unlink(staged_path_.c_str());
    forget_on_signal(staged_path_);
  }
  if (fd_ >= 0) ::close(fd_);
}

void StagedFile::finish() {
  // The buffer must reach the kernel before fsync, which knows nothing of bytes still held in the
  // writer.
  writer_->flush();
  if (::fsync(fd_) != 0) output_failure(path_, errno);
}

std::vector<std::string> commit_together(std::span<StagedFile* const> files) {
  std::vector<std::string> notes;
  if (files.empty()) return notes;
  // The folders of the files, each once, locked in one order (by device and inode) so that two
  // runs never wait for each other.
  std::vector<LockedFolder> folders;
  std::vector<std::size_t> folder_of_file;
  // Closes the folders on every way out, exceptions included, which also releases their locks. It
  // refers to the vector, so folders added later are covered.
  struct Closer {
    std::vector<LockedFolder>& folders;
    ~Closer() {
      for (const LockedFolder& folder : folders) ::close(folder.fd);
    }
  } closer{folders};
  for (StagedFile* file : files) {
    const std::string path = folder_of(file->path_);
    const int fd = open_folder(path);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
      ::close(fd);
      output_failure(path, errno);
    }
    // Folders are matched by device and inode because "a/x" and "./a/y" spell one folder
    // differently. Locking it through two descriptors would make this run wait for itself forever.
    const auto same = std::find_if(folders.begin(), folders.end(), [&](const LockedFolder& f) {
      return f.device == info.st_dev && f.inode == info.st_ino;
    });
    if (same != folders.end()) {
      ::close(fd);
      folder_of_file.push_back(static_cast<std::size_t>(same - folders.begin()));
    } else {
      folder_of_file.push_back(folders.size());
      folders.push_back({path, fd, info.st_dev, info.st_ino});
    }
  }
  // Positions are sorted rather than the folders themselves, since folder_of_file already refers
  // to places in `folders`.
  std::vector<std::size_t> order(folders.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::pair(folders[a].device, folders[a].inode) <
           std::pair(folders[b].device, folders[b].inode);
  });
  for (std::size_t i : order) lock_folder(folders[i].fd, folders[i].path);

  // Listed only under the locks, so no other commit changes the folder meanwhile. Journals are
  // finished before loose staged files are removed, because a journal's moves name such files.
  for (std::size_t f = 0; f < folders.size(); ++f) {
    const std::vector<FolderEntry> entries = list_folder(folders[f].fd, folders[f].path);
    finish_stopped_commits(folders[f], entries, notes);
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (folder_of_file[i] != f) continue;
      const std::string base = base_name(files[i]->path_);
      const std::string mine = base_name(files[i]->staged_path_);
      for (const FolderEntry& entry : entries)
        if (entry.name != mine && staged_beside(entry.name, base) &&
            remove_if_unowned(folders[f].fd, entry.name))
          notes.push_back(place_in(folders[f], "").shown(entry.name) +
                          ": removed, left by a run that was stopped");
    }
  }

  // The journal stands beside the first file; the paths of files in other folders are
  // absolute, so that any run can finish the commit.
  const LockedFolder& home = folders[folder_of_file[0]];
  CommitPlace place = place_in(home, base_name(files[0]->path_) + std::string(journal_suffix));
  // place_in set only the journal's folder; a commit across several folders has to sync every one
  // of them.
  place.folders_to_sync.clear();
  for (const LockedFolder& folder : folders) place.folders_to_sync.push_back(folder.fd);
  CommitPlan plan;
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const LockedFolder& folder = folders[folder_of_file[i]];
    // With files "a/x" and "b/y", the journal lies in a, the first move runs from "x.partial-7" to
    // "x", and the second uses "/full/b/y.partial-7" and "/full/b/y".
    const std::string prefix =
        folder_of_file[i] == folder_of_file[0] ? std::string() : absolute_folder(folder.path) + "/";
    plan.moves.push_back({prefix + base_name(files[i]->staged_path_),
                          prefix + base_name(files[i]->path_), files[i]->inode_});
    shown.push_back(files[i]->path_);
  }
  // Turns a final name in the plan back into the path the caller gave. It captures local variables
  // by reference, so `place` must not outlive this function.
  place.shown = [&](const std::string& name) {
    for (std::size_t i = 0; i < plan.moves.size(); ++i)
      if (plan.moves[i].final == name) return shown[i];
    return home.path == "." ? name : home.path + "/" + name;
  };
  // If this throws, committed_ stays false and each StagedFile's destructor removes its staged
  // file.
  commit_files(place, plan);
  note_results_complete(files.size() == 1
                            ? files[0]->path_ + " is complete"
                            : files[0]->path_ + " and " + files[1]->path_ +
                                  (files.size() > 2 ? " and the rest" : "") + " are complete");
  // The staged names now hold the earlier files, or nothing.
  for (StagedFile* file : files) {
    // Set only after the whole group is in place; from then on the destructor leaves the staged
    // name alone.
    file->committed_ = true;
    ::unlink(file->staged_path_.c_str());
    forget_on_signal(file->staged_path_);
  }
  return notes;
}

bool finish_stopped_commit(const std::string& path) {
  const std::string journal = path + std::string(journal_suffix);
  struct stat info;
  // Without a journal there is nothing to finish, so the usual read takes no lock and needs no
  // access to the folder.
  if (::lstat(journal.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  try {
    const LockedFolder folder{folder_of(path), open_folder(folder_of(path)), 0, 0};
    // Closes the folder, and with it drops the lock, also when recovery throws.
    const Descriptor closing(folder.fd);
    // A commit takes milliseconds; a lock held longer is a run holding the whole folder, this one
    // perhaps.
    for (int tries = 0; ::flock(folder.fd, LOCK_EX | LOCK_NB) != 0; ++tries) {
      if (errno != EWOULDBLOCK && errno != EINTR) output_failure(folder.path, errno);
      // A thousand waits of 10 ms each give the other run about ten seconds before this one gives
      // up.
      if (tries == 1000) output_failure(folder.path + ": stays locked by another run", EAGAIN);
      ::usleep(10000);
    }
    std::vector<std::string> staged;
    const Recovery recovery =
        finish_interrupted_commit(place_in(folder, base_name(journal)), &staged);
    for (const std::string& name : staged) remove_if_unowned(folder.fd, name);
    return recovery != Recovery::none;
  } catch (const Failure& failure) {
    // The caller is reading `path`, so an output failure from the recovery is reported as an input
    // one, with its detail kept.
    fail(Fault::input_file,
         path +
             ": a run that wrote it with other files was stopped before it had put them all "
             "in place, and that cannot be finished here (" +
             failure.detail() + ")");
  }
}

}  // namespace common
