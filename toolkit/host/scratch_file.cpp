/*
 * Keeps one descriptor in fd_, with -1 for no file. Create, move assignment and the destructor
 * first give up a held file through Close, which resets fd_ so that nothing is closed twice. Reads
 * and writes carry their own positions and loop until the whole range has passed.
 */
#include "toolkit/host/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

ScratchFile::~ScratchFile() {
  Close();
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void ScratchFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ScratchFile::Create() {
  Close();
  const char* base = std::getenv("TMPDIR");
  const std::string dir = base != nullptr && *base != '\0' ? base : "/tmp";
#ifdef O_TMPFILE
  // Failure for whatever reason, not just a missing O_TMPFILE, goes on to the named file below.
  fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return true;
#endif
  // mkostemp replaces the X's in place, so name is then the path to unlink.
  std::string name = dir + "/view-hits-XXXXXX";
  const mode_t old = ::umask(077);
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  ::umask(old);
  if (fd_ < 0) return false;
  ::unlink(name.c_str());
  ::fchmod(fd_, 0600);
  return true;
}

// Without an open file the loop is skipped, and just n == 0 succeeds.
bool ScratchFile::WriteAt(std::int64_t pos, const void* data, std::size_t n) {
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

bool ScratchFile::ReadAt(std::int64_t pos, void* data, std::size_t n) const {
  auto* p = static_cast<char*>(data);
  while (n > 0 && fd_ >= 0) {
    const ssize_t r = ::pread(fd_, p, n, pos);
    if (r < 0 && errno == EINTR) continue;
    // 0 is the end of the file: a range that crosses it fails, though data already holds its first
    // bytes.
    if (r <= 0) return false;
    p += r;
    pos += r;
    n -= static_cast<std::size_t>(r);
  }
  return n == 0;
}
