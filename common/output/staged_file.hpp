// Output files written beside their final names and put in place only when complete, several
// of them together when a run writes several: a failed or stopped run leaves no half-written
// file, and the files of an earlier run stay as they were, every one of them, until all the new
// ones are in place.
//
// A file is staged as PATH.partial-PID, created without following links and never over an
// existing file, locked (flock) by its owner and removed should a stop signal end the run.
// Files committed together go in place through a journal beside the first of them
// (FIRST.commit-journal, common/output/commit.hpp), with the folders of all of them locked, so
// that two runs writing the same files never interleave. Each commit first finishes what runs
// killed outright left in those folders (their journals), and removes their staged files,
// which no living run holds locked.
#pragma once

#include <sys/types.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/output/text_writer.hpp"

namespace common {

class StagedFile {
 public:
  // Creates the staged file beside `path` (a further number after the PID when that name is
  // taken). Fails with Fault::output_file naming `path` and the system's reason.
  explicit StagedFile(std::string path);
  // Removes the staged file unless it has been committed.
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // The checked writer of the staged file; its failures name `path`.
  TextWriter& out() { return *writer_; }
  // Writes out what is buffered and makes the file durable; fails with Fault::output_file.
  void finish();

  const std::string& path() const { return path_; }

 private:
  friend std::vector<std::string> commit_together(std::span<StagedFile* const> files);

  std::string path_;
  std::string staged_path_;
  int fd_ = -1;  // open, and locked, until the end
  ino_t inode_ = 0;
  bool committed_ = false;
  std::unique_ptr<TextWriter> writer_;
};

// Puts the finished `files` in place at their paths, in order, replacing what is there. Fails
// with Fault::output_file, every file then as it was: all of the files are in place or none.
// Returns what was done about what stopped runs left beside them, one sentence each, for the
// program to tell.
std::vector<std::string> commit_together(std::span<StagedFile* const> files);

// Finishes the commit of files written together with the file at `path` that a run killed
// outright left unfinished (its journal PATH.commit-journal), so that `path` is read with the
// files written with it, not beside the earlier ones; returns whether there was one. Fails
// with Fault::input_file when it cannot be finished (a folder that may not be written to, say).
bool finish_stopped_commit(const std::string& path);

}  // namespace common
