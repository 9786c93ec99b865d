// Output files written beside their final names and moved into place only when complete, all
// of a run's files together: a failed or stopped run leaves no half-written file, and the
// files of an earlier run stay as they were, every one of them, until the new ones are
// complete.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "common/output/text_writer.hpp"

namespace sampletable {

class StagedFile {
 public:
  // Creates a fresh file beside `path` in the same folder (PATH.partial-PID, with a further
  // number when that name is taken), never through a link nor over an existing file, and
  // has it removed should a stop signal end the run. Fails with Fault::output_file naming
  // `path` and the system's reason.
  explicit StagedFile(std::string path);
  // Removes the staged file unless it has been committed.
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // The checked writer of the staged file; its failures name `path`.
  common::TextWriter& out() { return *writer_; }
  // Writes out what is buffered, makes the file durable and closes it; fails with
  // Fault::output_file.
  void finish();

  const std::string& path() const { return path_; }

 private:
  friend void commit_together(std::span<StagedFile* const> files);

  std::string path_;
  std::string staged_path_;
  int fd_ = -1;
  bool committed_ = false;
  std::unique_ptr<common::TextWriter> writer_;
};

// Moves the finished `files` to their paths in order, replacing what is there, with the stop
// signals held so that a stop lands before the first move or after the last. When a move
// fails, the files moved before it are taken back (an earlier file of the name restored) and
// the run fails with Fault::output_file: all of the files are in place or none.
void commit_together(std::span<StagedFile* const> files);

}  // namespace sampletable
