// Putting several finished files in place so that no reader ever sees some of them new and the
// rest old, even when the process is killed (SIGKILL, a power cut) half way.
//
// A commit first writes a journal (the moves and removals it is about to make) and makes it
// durable. Each move then exchanges the staged file with what stands at its final name, or
// renames it there when nothing does, so that the earlier file waits at the staged name; then
// the earlier run's files that the new set no longer has are removed, the folders are synced,
// and removing the journal is the one marker that the commit is over. A move that fails (a
// folder planted at a final name meanwhile, say) takes back the moves before it: all the files
// are in place, or none.
//
// A run killed during a commit leaves its journal; the next run holding the same lock calls
// finish_interrupted_commit, which completes a whole journal (every file it names was made
// durable before the journal was written) or drops a journal cut short (no move had begun).
// Files are told apart by inode, so finishing twice, or finishing a commit that had ended but
// for its marker, changes nothing.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace common {

// The finished file at `staged` becomes `final`. Paths are relative to the commit's base folder,
// or absolute.
struct FileMove {
  std::string staged;
  std::string final;
  ino_t inode = 0;  // of the staged file
  // Whether a file stands at `final`, when the caller knows (it need not be looked up then; a
  // change since is found by the move itself).
  bool final_known = false;
  bool final_exists = false;
};

// A file of an earlier run, removed if `name` still is that file.
struct FileRemoval {
  std::string name;
  ino_t inode = 0;
};

struct CommitPlan {
  std::vector<FileMove> moves;  // in the order the files land
  std::vector<FileRemoval> removals;
};

// Where a commit happens.
struct CommitPlace {
  int base_fd = -1;         // the folder the plan's relative paths start from
  int journal_dir_fd = -1;  // the folder of the journal
  std::string journal_name;
  std::vector<int> folders_to_sync;  // the folders of the final names
  // The folder that holds every staged file (their paths STAGING/NAME), or -1; it may hold the
  // journal, and nothing else.
  int staging_fd = -1;
  // How messages name a path of the plan.
  std::function<std::string(const std::string&)> shown;
};

// Commits `plan` at `place` with the stop signals held. Fails with Fault::output_file, the
// folders then as they were before (but for a file system that cannot exchange two names,
// where an earlier file replaced before the failure is gone: the message says so).
void commit_files(const CommitPlace& place, const CommitPlan& plan);

enum class Recovery {
  none,       // no journal
  completed,  // the interrupted commit is complete now
  dropped,    // the journal was cut short (no move had begun), or named files that are gone
};

// Finishes or drops the commit whose journal a stopped run left at `place`. The staged names
// (listed in `staged` when given) are left for the caller to remove: they hold the earlier files
// of a completed commit, or the new files of a dropped one. Fails with Fault::output_file when
// the folder cannot be changed.
Recovery finish_interrupted_commit(const CommitPlace& place,
                                   std::vector<std::string>* staged = nullptr);

// Whether a journal stands at `place` (the commit it records was interrupted).
bool has_journal(const CommitPlace& place);

}  // namespace common
