// A set of result files that replaces the earlier set in its folder all at once, or not at all,
// even when the run is killed.
//
// Every file is written into a private staging folder inside the result folder (its name says
// the set in it is incomplete), opened there without following links and never over an
// existing file. commit() makes every file durable and puts the set in place through a journal
// in the staging folder (common/output/commit.hpp): the files in the order they were created,
// then the removal of the earlier run's files that the new set no longer has, the journal's
// removal marking the end. A failure, or a stop by SIGINT, SIGTERM, SIGHUP, SIGPIPE or SIGXFSZ,
// removes the staging folder and leaves the folder as it was.
//
// A run killed outright (SIGKILL, a power cut) leaves its staging folder behind. The next result
// set opened on the folder finds it, and, once the staging folder's lock shows that its owner
// is gone, completes the commit its journal records or, without one, removes it (notes() says
// what was done), so that no reader sees a mix of two runs for longer than until then.
//
// One set per folder at a time: the folder itself is locked (flock on its descriptor), and so
// is each staging folder by its owner, so no lock file is left behind.
#pragma once

#include <sys/types.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/output/text_writer.hpp"

namespace common {

// How a result set shares its folder with other runs.
enum class FolderLock {
  whole_run,  // locked for the life of the set: a second run in the folder stops at once
  // Locked, waiting for other runs, only while the files are put in place: for independent jobs
  // that each add files of their own to one folder.
  while_committing,
};

class ResultSet {
 public:
  // Opens the result folder `folder`, creating it (and missing parents) when it does not
  // exist, locks it, and finishes or removes what stopped runs left there. Refuses, before
  // anything is written, every name of `final_names` that exists and is not a regular file (a
  // link included), and every one that is the same file as one of `inputs` (paths read by the
  // run, "-" standard input). All refusals fail with Fault::output_file; a folder locked by
  // another run fails with the detail "FOLDER: another run is writing its results there".
  ResultSet(std::string folder, std::span<const std::string> final_names,
            std::span<const std::string> inputs, FolderLock lock = FolderLock::whole_run);
  ~ResultSet();  // without commit: the staging folder and everything in it are removed
  ResultSet(const ResultSet&) = delete;
  ResultSet& operator=(const ResultSet&) = delete;

  // A new staged file that will be called `name` in the folder; the caller writes it and
  // closes it (TextWriter::close) before commit. Fails with Fault::output_file.
  TextWriter create(const std::string& name);

  // Makes every staged file durable, puts each in place in creation order and removes the
  // regular files of the folder for which `stale` holds and that the set does not hold. Fails
  // with Fault::output_file, the folder then holding the earlier set.
  void commit(const std::function<bool(std::string_view)>& stale = {});

  // What was done about the leftovers of stopped runs, one sentence each, for the program to
  // tell on standard error.
  const std::vector<std::string>& notes() const { return notes_; }

  // How a file of the set is named in messages: the bare name in the current folder, else
  // FOLDER/NAME.
  std::string shown(const std::string& name) const;
  // How the folder is named in messages.
  std::string shown_folder() const;

 private:
  struct Entry {
    std::string name;
    bool regular = false;
    ino_t inode = 0;
  };
  // Every entry of the folder; with `recover`, after finishing what stopped runs left there.
  std::vector<Entry> scan_folder(bool recover);
  void check_final_names(std::span<const std::string> final_names,
                         std::span<const std::string> inputs) const;
  void make_staging();
  void remove_staging();
  void make_durable();

  std::string folder_;
  int folder_fd_ = -1;
  std::vector<Entry> entries_;  // of the folder when it was opened, or when committing
  std::string staging_name_;    // in the folder
  int staging_fd_ = -1;
  struct Staged {
    std::string name;
    ino_t inode = 0;
    int fd = -1;  // kept open until the commit makes the file durable
  };
  std::vector<Staged> staged_;   // in creation order
  bool wait_to_commit_ = false;  // FolderLock::while_committing
  bool committed_ = false;
  std::vector<std::string> notes_;
};

// Finishes or removes what stopped runs left in the result folder open at `folder_fd`, which
// the caller has locked (flock LOCK_EX): staging folders whose owners are gone, with their
// journals. Returns one note for each, naming the folder as `shown_folder`. Fails with
// Fault::output_file when the folder cannot be changed.
std::vector<std::string> recover_result_folder(int folder_fd, const std::string& shown_folder);

// Whether the result folder open at `folder_fd` holds a staging folder whose owner is gone:
// an interrupted commit or leftovers that recover_result_folder would deal with.
bool has_stopped_runs(int folder_fd);

}  // namespace common
