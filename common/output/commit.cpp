#include "common/output/commit.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "common/base/failure.hpp"
#include "common/base/signal_cleanup.hpp"
#include "common/output/folder_listing.hpp"

namespace common {
namespace {

constexpr std::string_view journal_header = "geneclust commit journal 1\n";
constexpr std::string_view journal_end = "end\n";

[[noreturn]] void output_failure(const std::string& what, int error) {
  fail(Fault::output_file, what + ": " + std::strerror(error));
}

// A field of the journal: its length, a colon and its bytes, so that any name reads back.
void put_field(std::string& text, std::string_view field) {
  text += ' ';
  text += std::to_string(field.size());
  text += ':';
  text += field;
}

std::string journal_text(const CommitPlan& plan) {
  std::string text(journal_header);
  for (const FileMove& move : plan.moves) {
    text += "move";
    put_field(text, move.staged);
    put_field(text, move.final);
    text += ' ' + std::to_string(move.inode) + '\n';
  }
  for (const FileRemoval& removal : plan.removals) {
    text += "remove";
    put_field(text, removal.name);
    text += ' ' + std::to_string(removal.inode) + '\n';
  }
  text += journal_end;
  return text;
}

class JournalReader {
 public:
  explicit JournalReader(std::string_view text) : text_(text) {}

  bool take(std::string_view word) {
    if (!text_.starts_with(word)) return false;
    text_.remove_prefix(word.size());
    return true;
  }
  bool field(std::string& value) {
    std::size_t length = 0;
    if (!take(" ") || !number(length) || !take(":") || text_.size() < length) return false;
    value.assign(text_.substr(0, length));
    text_.remove_prefix(length);
    return true;
  }
  bool inode(ino_t& value) {
    std::size_t n = 0;
    if (!take(" ") || !number(n) || !take("\n")) return false;
    value = static_cast<ino_t>(n);
    return true;
  }

 private:
  bool number(std::size_t& value) {
    std::size_t digits = 0;
    value = 0;
    while (digits < text_.size() && text_[digits] >= '0' && text_[digits] <= '9' && digits < 19)
      value = value * 10 + static_cast<std::size_t>(text_[digits++] - '0');
    text_.remove_prefix(digits);
    return digits > 0;
  }
  std::string_view text_;
};

// The plan of a whole journal; nullopt for a journal cut short.
std::optional<CommitPlan> parse_journal(std::string_view text) {
  JournalReader in(text);
  if (!in.take(journal_header)) return std::nullopt;
  CommitPlan plan;
  for (;;) {
    if (in.take(journal_end)) return plan;
    if (in.take("move")) {
      FileMove move;
      if (!in.field(move.staged) || !in.field(move.final) || !in.inode(move.inode))
        return std::nullopt;
      plan.moves.push_back(std::move(move));
    } else if (in.take("remove")) {
      FileRemoval removal;
      if (!in.field(removal.name) || !in.inode(removal.inode)) return std::nullopt;
      plan.removals.push_back(std::move(removal));
    } else {
      return std::nullopt;
    }
  }
}

struct Entry {
  bool exists = false;
  bool regular = false;
  ino_t inode = 0;
};

Entry entry_at(int base_fd, const std::string& path) {
  struct stat info;
  if (::fstatat(base_fd, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return {};
  return {true, S_ISREG(info.st_mode), info.st_ino};
}

// How a move was made, so that it can be taken back.
enum class Made {
  exchanged,  // the earlier file now stands at the staged name
  renamed,    // nothing stood at the final name
  replaced,   // renamed over the earlier file, which is gone (no exchange on this file system)
};

struct MoveOutcome {
  bool done = false;
  Made made = Made::renamed;
  int error = 0;
  bool planted = false;  // something other than a regular file stood at the final name
};

// Puts `move` in place, exchanging when a file stands at its final name.
MoveOutcome make_move(int base_fd, const FileMove& move, bool final_exists,
                      bool check_displaced = true) {
  unsigned flags = final_exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (::renameat2(base_fd, move.staged.c_str(), base_fd, move.final.c_str(), flags) == 0) {
      if (flags == RENAME_NOREPLACE) return {true, Made::renamed, 0, false};
      // What was at the final name is now at the staged name; only a regular file may be
      // replaced.
      if (!check_displaced || entry_at(base_fd, move.staged).regular)
        return {true, Made::exchanged, 0, false};
      ::renameat2(base_fd, move.staged.c_str(), base_fd, move.final.c_str(), RENAME_EXCHANGE);
      return {false, Made::exchanged, EISDIR, true};
    }
    const int error = errno;
    if (error == ENOENT && flags == RENAME_EXCHANGE) {
      flags = RENAME_NOREPLACE;  // the final name was emptied meanwhile
    } else if (error == EEXIST && flags == RENAME_NOREPLACE) {
      flags = RENAME_EXCHANGE;  // something was put at the final name meanwhile
    } else if (error == EINVAL || error == ENOSYS) {
      // A file system that exchanges no names: a plain rename, which never replaces a folder.
      if (::renameat(base_fd, move.staged.c_str(), base_fd, move.final.c_str()) == 0)
        return {true, final_exists ? Made::replaced : Made::renamed, 0, false};
      return {false, Made::renamed, errno, errno == EISDIR || errno == ENOTDIR};
    } else {
      return {false, Made::renamed, error, error == EISDIR || error == ENOTDIR};
    }
  }
  return {false, Made::renamed, EAGAIN, false};
}

// Takes a move back; false when the earlier file is gone.
bool undo_move(int base_fd, const FileMove& move, Made made) {
  switch (made) {
    case Made::exchanged:
      return ::renameat2(base_fd, move.staged.c_str(), base_fd, move.final.c_str(),
                         RENAME_EXCHANGE) == 0;
    case Made::renamed:
      return ::renameat(base_fd, move.final.c_str(), base_fd, move.staged.c_str()) == 0;
    case Made::replaced:
      return false;
  }
  return false;
}

void sync_folders(const CommitPlace& place) {
  // A folder that cannot be synced costs durability only.
  for (int fd : place.folders_to_sync) ::fsync(fd);
}

void write_journal(const CommitPlace& place, const std::string& text) {
  const int fd = ::openat(place.journal_dir_fd, place.journal_name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) output_failure(place.shown(place.journal_name) + ": cannot be created", errno);
  std::string_view rest = text;
  int error = 0;
  while (!rest.empty() && error == 0) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::fsync(place.journal_dir_fd) != 0 && errno != EINVAL) error = errno;
  if (error != 0) {
    ::unlinkat(place.journal_dir_fd, place.journal_name.c_str(), 0);
    output_failure(place.shown(place.journal_name) + ": cannot be written", error);
  }
}

void remove_journal(const CommitPlace& place) {
  if (::unlinkat(place.journal_dir_fd, place.journal_name.c_str(), 0) != 0 && errno != ENOENT)
    output_failure(place.shown(place.journal_name) + ": cannot be removed", errno);
  ::fsync(place.journal_dir_fd);
}

// Removes the files of `plan` that are still the earlier run's; the first failure is
// returned as its message.
std::string make_removals(const CommitPlace& place, const CommitPlan& plan) {
  std::string failure;
  for (const FileRemoval& removal : plan.removals) {
    const Entry there = entry_at(place.base_fd, removal.name);
    if (!there.exists || !there.regular || there.inode != removal.inode) continue;
    if (::unlinkat(place.base_fd, removal.name.c_str(), 0) != 0 && errno != ENOENT &&
        failure.empty())
      failure = place.shown(removal.name) +
                ": the earlier run's file cannot be removed: " + std::strerror(errno);
  }
  return failure;
}

}  // namespace

namespace {

// Takes back the moves made so far and fails, naming the move that could not be made.
[[noreturn]] void take_back(const CommitPlace& place, const CommitPlan& plan,
                            const std::vector<Made>& made, bool journaled, const FileMove& failed,
                            const MoveOutcome& outcome) {
  bool undone = true;
  for (std::size_t i = made.size(); i-- > 0;)
    undone = undo_move(place.base_fd, plan.moves[i], made[i]) && undone;
  if (journaled && undone) ::unlinkat(place.journal_dir_fd, place.journal_name.c_str(), 0);
  std::string what = place.shown(failed.final);
  what += outcome.planted
              ? ": is not a regular file (a link, a folder or a device put there while the "
                "results were put in place), so no result is written there"
              : std::string(": cannot be put in place: ") + std::strerror(outcome.error);
  if (made.size() > 1 || (made.size() == 1 && &plan.moves[0] != &failed))
    what += undone ? "; the other files put in place were taken back"
                   : "; the other files put in place could not all be taken back";
  fail(Fault::output_file, what);
}

// The first move of `plan` whose staged name in `staging_fd` now holds something other than a
// regular file (put at its final name before the exchange), or null.
const FileMove* planted_among(const CommitPlace& place, const CommitPlan& plan) {
  for (const FolderEntry& entry : list_folder(place.staging_fd, place.shown("")))
    if (entry.type != DT_REG)
      for (const FileMove& move : plan.moves)
        if (move.staged.ends_with("/" + entry.name)) return &move;
  return nullptr;
}

}  // namespace

void commit_files(const CommitPlace& place, const CommitPlan& plan) {
  const StopSignalsHeld held;
  // One file needs no journal: a rename is all or nothing.
  const bool journaled = plan.moves.size() + plan.removals.size() > 1;
  if (journaled) write_journal(place, journal_text(plan));
  // With every staged file in one folder, what the exchanges brought there is looked at once,
  // after them, rather than after each.
  const bool check_each = place.staging_fd < 0;
  std::vector<Made> made;
  for (const FileMove& move : plan.moves) {
    const Entry final_entry =
        move.final_known ? Entry{move.final_exists, true, 0} : entry_at(place.base_fd, move.final);
    MoveOutcome outcome;
    if (final_entry.exists && !final_entry.regular) {
      outcome = {false, Made::renamed, EISDIR, true};
    } else {
      outcome = make_move(place.base_fd, move, final_entry.exists, check_each);
    }
    if (!outcome.done) take_back(place, plan, made, journaled, move, outcome);
    made.push_back(outcome.made);
  }
  if (!check_each)
    if (const FileMove* planted = planted_among(place, plan))
      take_back(place, plan, made, journaled, *planted, {false, Made::renamed, EISDIR, true});
  const std::string removal_failure = make_removals(place, plan);
  sync_folders(place);
  if (journaled) remove_journal(place);
  if (!removal_failure.empty()) fail(Fault::output_file, removal_failure);
}

bool has_journal(const CommitPlace& place) {
  struct stat info;
  return ::fstatat(place.journal_dir_fd, place.journal_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) ==
             0 &&
         S_ISREG(info.st_mode);
}

Recovery finish_interrupted_commit(const CommitPlace& place, std::vector<std::string>* staged) {
  const int fd = ::openat(place.journal_dir_fd, place.journal_name.c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Recovery::none;
    output_failure(place.shown(place.journal_name), errno);
  }
  std::string text;
  char buffer[1 << 14];
  struct stat info;
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  while (regular) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > (std::size_t{1} << 24)) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Not a journal of this program: left as it is.
  if (!regular || !std::string_view(text).starts_with(journal_header.substr(0, text.size())))
    return Recovery::none;

  const StopSignalsHeld held;
  const std::optional<CommitPlan> plan = parse_journal(text);
  if (!plan) {
    remove_journal(place);
    return Recovery::dropped;
  }
  if (staged)
    for (const FileMove& move : plan->moves) staged->push_back(move.staged);
  std::vector<Made> made(plan->moves.size(), Made::renamed);
  std::vector<bool> moved(plan->moves.size(), false);
  bool complete = true;
  for (std::size_t i = 0; i < plan->moves.size() && complete; ++i) {
    const FileMove& move = plan->moves[i];
    const Entry final_entry = entry_at(place.base_fd, move.final);
    const Entry staged_entry = entry_at(place.base_fd, move.staged);
    if (final_entry.exists && final_entry.inode == move.inode) {
      // Moved before the stop: the earlier file, if there was one, waits at the staged name.
      moved[i] = true;
      made[i] = staged_entry.exists ? Made::exchanged : Made::renamed;
      continue;
    }
    if (!staged_entry.exists || staged_entry.inode != move.inode ||
        (final_entry.exists && !final_entry.regular)) {
      complete = false;
      break;
    }
    const MoveOutcome outcome = make_move(place.base_fd, move, final_entry.exists);
    moved[i] = outcome.done;
    made[i] = outcome.made;
    complete = outcome.done;
  }
  if (!complete) {
    // Something the commit needs is gone: back to the earlier files.
    for (std::size_t i = plan->moves.size(); i-- > 0;)
      if (moved[i]) undo_move(place.base_fd, plan->moves[i], made[i]);
    sync_folders(place);
    remove_journal(place);
    return Recovery::dropped;
  }
  const std::string removal_failure = make_removals(place, *plan);
  sync_folders(place);
  if (!removal_failure.empty()) fail(Fault::output_file, removal_failure);
  remove_journal(place);
  return Recovery::completed;
}

}  // namespace common
