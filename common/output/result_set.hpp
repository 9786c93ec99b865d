// A set of result files that replaces the earlier set in its folder all at once, or not at all.
//
// Every file is written into a private staging folder inside the result folder (its name says
// the set in it is incomplete), opened there without following links and never over an
// existing file. commit() makes every file durable, then moves the files into place one by one
// in the order they were created, and only then removes the earlier run's files that the new
// set no longer has. A failure, or a stop by SIGINT, SIGTERM, SIGHUP, SIGPIPE or SIGXFSZ,
// removes the staging folder and leaves the folder as it was. Only a crash that no handler sees
// (SIGKILL, a power cut) can leave the staging folder behind; the final names then still hold
// a complete set, except while the renames themselves run.
//
// One set per folder at a time: the folder itself is locked (flock on its descriptor) for the
// life of the set, so no lock file is left behind and a second run stops at once.
#pragma once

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
  // exist, and locks it. Refuses, before anything is written, every name of `final_names` that
  // exists and is not a regular file (a link included), and every one that is the same file as
  // one of `inputs` (paths read by the run). All refusals fail with Fault::output_file; a folder
  // locked by another run fails with the detail "FOLDER: another run is writing its results
  // there".
  ResultSet(std::string folder, std::span<const std::string> final_names,
            std::span<const std::string> inputs, FolderLock lock = FolderLock::whole_run);
  ~ResultSet();  // without commit: the staging folder and everything in it are removed
  ResultSet(const ResultSet&) = delete;
  ResultSet& operator=(const ResultSet&) = delete;

  // A new staged file that will be called `name` in the folder; the caller writes it and
  // closes it (TextWriter::close) before commit. Fails with Fault::output_file.
  TextWriter create(const std::string& name);

  // Makes every staged file durable, renames each into place in creation order and removes the
  // regular files of the folder for which `stale` holds and that the set does not hold. Fails
  // with Fault::output_file; files renamed before a failure stay renamed.
  void commit(const std::function<bool(std::string_view)>& stale = {});

  // How a file of the set is named in messages: the bare name in the current folder, else
  // FOLDER/NAME.
  std::string shown(const std::string& name) const;
  // How the folder is named in messages.
  std::string shown_folder() const;

 private:
  void remove_staging();

  std::string folder_;
  int folder_fd_ = -1;
  std::string staging_;  // path of the staging folder
  int staging_fd_ = -1;
  std::vector<std::string> names_;  // staged, in creation order
  bool wait_to_commit_ = false;     // FolderLock::while_committing
  bool committed_ = false;
};

}  // namespace common
