#include "sampletable/staged_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/failure.hpp"

namespace sampletable {

StagedFile::StagedFile(std::string path)
    : path_(std::move(path)),
      staged_path_(path_ + ".partial-" + std::to_string(static_cast<long>(::getpid()))) {
  fd_ = ::open(staged_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0)
    common::fail(common::Fault::output_file,
                 path_ + ": cannot be created: " + std::strerror(errno));
  writer_ = std::make_unique<common::TextWriter>(fd_, path_);
}

StagedFile::~StagedFile() {
  writer_.reset();
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(staged_path_.c_str());
}

void StagedFile::finish() {
  writer_->flush();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0)
    common::fail(common::Fault::output_file, path_ + ": " + std::strerror(errno));
}

void StagedFile::commit() {
  if (std::rename(staged_path_.c_str(), path_.c_str()) != 0)
    common::fail(common::Fault::output_file,
                 path_ + ": cannot be put in place: " + std::strerror(errno));
  committed_ = true;
}

}  // namespace sampletable
