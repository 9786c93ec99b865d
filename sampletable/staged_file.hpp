// An output file written beside its final name and moved into place only when complete,
// so that a failed run leaves no half-written file and an older file stays as it was.
#pragma once

#include <memory>
#include <string>

#include "common/text_writer.hpp"

namespace sampletable {

class StagedFile {
 public:
  // Creates a fresh file beside `path` in the same directory; fails with
  // Fault::output_file naming `path` and the system's reason.
  explicit StagedFile(std::string path);
  // Removes the staged file unless it has been committed.
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // The checked writer of the staged file; its failures name `path`.
  common::TextWriter& out() { return *writer_; }
  // Writes out what is buffered and closes the staged file; fails with Fault::output_file.
  void finish();
  // Moves the finished file to `path`, replacing what is there; fails with Fault::output_file.
  void commit();

 private:
  std::string path_;
  std::string staged_path_;
  int fd_ = -1;
  bool committed_ = false;
  std::unique_ptr<common::TextWriter> writer_;
};

}  // namespace sampletable
