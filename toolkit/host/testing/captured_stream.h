// Test support: standard output or standard error sent to a file while the
// object lives (or to another path, such as /dev/full), and read back.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "toolkit/host/testing/temp_dir.h"

class CapturedStream {
 public:
  explicit CapturedStream(std::FILE* stream, const std::string& target = "")
      : stream_(stream), path_(target.empty() ? dir_ / "captured" : target) {
    std::fflush(stream_);
    fd_ = ::fileno(stream_);
    saved_ = ::dup(fd_);
    const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, fd_);
    ::close(file);
  }
  ~CapturedStream() { Restore(); }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  // Gives the stream its descriptor back and returns what was written.
  std::string Text() {
    Restore();
    return TempDir::Read(path_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stream_);
    std::clearerr(stream_);
    ::dup2(saved_, fd_);
    ::close(saved_);
    saved_ = -1;
  }

  TempDir dir_;
  std::FILE* stream_;
  std::string path_;
  int fd_ = -1;
  int saved_ = -1;
};
