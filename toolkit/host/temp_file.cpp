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

bool TempFile::WriteAt(std::int64_t pos, const void* data, std::size_t n) {
  const auto* p = static_cast<const char*>(data);
  while (n > 0 && fd_ >= 0) {
    const ssize_t w = ::pwrite(fd_, p, n, pos);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    pos += w;
    n -= static_cast<std::size_t>(w);
  }
  return n == 0;
}

bool TempFile::ReadAt(std::int64_t pos, void* data, std::size_t n) const {
  auto* p = static_cast<char*>(data);
  while (n > 0 && fd_ >= 0) {
    const ssize_t r = ::pread(fd_, p, n, pos);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    pos += r;
    n -= static_cast<std::size_t>(r);
  }
  return n == 0;
}
