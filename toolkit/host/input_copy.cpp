// Copying an input to an output.
//
// Design note: one fixed buffer of 256 KiB, read and written whole, so that
// memory stays the same whatever the input's size; a write that takes only
// part is continued. Interrupted calls are retried. A pipe whose reader has
// left gives EPIPE (SIGPIPE is ignored by the caller or left to end the
// process, as the caller chooses).
#include "toolkit/host/input_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "toolkit/host/page_aligned.h"

namespace {

constexpr std::size_t CopyBufferSize = 256 * 1024;

// Whole, or the errno.
int WriteWhole(int output, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(output, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

}  // namespace

int OpenInputToCopy(const std::string& name, int& err) {
  for (;;) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    err = errno;
    return -1;
  }
}

void CloseInputToCopy(int handle) {
  if (handle > 2) ::close(handle);
}

CopyOutcome CopyInput(int handle, int output) {
  CopyOutcome outcome;
  const PageAlignedBytes buffer = AllocatePageAligned(CopyBufferSize);
  if (!buffer) {
    outcome.readError = ENOMEM;
    return outcome;
  }
  for (;;) {
    const ssize_t n = ::read(handle, buffer.get(), CopyBufferSize);
    if (n == 0) return outcome;
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome.readError = errno;
      return outcome;
    }
    outcome.writeError = WriteWhole(output, reinterpret_cast<const char*>(buffer.get()),
                                    static_cast<std::size_t>(n));
    if (outcome.writeError != 0) return outcome;
  }
}
