// Design note: a file without a name from the start.
//
// O_TMPFILE makes a file in the directory that never has a name, so not even
// a crash between creating and unlinking can leave one. A file system or
// kernel without it (EOPNOTSUPP, EISDIR and EINVAL are how they refuse it)
// gets a named file from mkostemp, unlinked at once; mkostemp makes it 0600.
// Any other failure (the directory missing, not one, not writable, full) is
// the answer: no other directory is tried, so the user's TMPDIR is obeyed or
// the failure says why not.
#include "toolkit/host/temp_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

std::string TempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

TempFile::~TempFile() {
  Close();
}

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      directory_(std::move(other.directory_)) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    directory_ = std::move(other.directory_);
  }
  return *this;
}

bool TempFile::Create() {
  Close();
  error_ = 0;
  directory_ = TempDirectory();
  int fd;
  do {
    fd = ::open(directory_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string name = directory_ + "/tmp-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  fd_ = fd;
  return true;
}

void TempFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}
