// Design note: one reader thread, woken to stop.
//
// The thread waits in poll on the input and on an eventfd; Close signals
// the eventfd, so the thread leaves even while the input sends nothing (a
// pipe that never ends), with no thread cancellation and no signal. Each
// wake-up reads at most BufferSize bytes and writes them to the spool at its
// end, then publishes the new size: the size is an atomic for the readers'
// frequent looks, the end and the failure are kept under a mutex with a
// condition variable for those who wait. A read never goes past the
// published size, so a reader sees only bytes that are whole in the file.
//
// A pipe's bytes are spliced into the spool (splice moves them from the
// pipe's pages to the file's, without the copy through the buffer and back):
// a pipe passes in about three quarters of the time. A file system that
// refuses it (EINVAL) gets the buffer's read and write, as every other input
// does.
//
// A pipe is given 1 MiB of room (F_SETPIPE_SZ, the most an unprivileged
// process may set), so producer and reader wake each other far less often:
// on two cores that cuts the time a pipe takes to pass by a third.
//
// A FIFO opened without a writer: poll reports neither data nor a hang-up
// until a writer has come, so the spool waits for one instead of ending
// at once. When the input ends, or a failure stops the spooling, the thread
// closes the input itself, so that a producer still writing (to a full disk's
// spool) gets a broken pipe instead of waiting for ever.
#include "toolkit/host/spooled_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>

namespace {

constexpr int PipeRoom = 1 << 20;

long WriteSpool(int handle, const void* data, std::size_t n, std::int64_t pos) {
  return static_cast<long>(::pwrite(handle, data, n, static_cast<off_t>(pos)));
}

}  // namespace

bool InputNeedsSpool(int handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return false;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return true;
  if (S_ISCHR(st.st_mode)) return ::isatty(handle) == 0;
  return S_ISREG(st.st_mode) && st.st_size == 0;
}

int OpenSpoolInput(const std::string& name, int& err) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  err = fd < 0 ? errno : 0;
  return fd;
}

SpooledInput::SpooledInput() : SpooledInput(WriteSpool) {
  splicing_ = true;
}

SpooledInput::SpooledInput(SpoolWriter writer) : writer_(std::move(writer)) {}

SpooledInput::~SpooledInput() {
  Close();
}

bool SpooledInput::Start(int handle) {
  Close();
  startError_ = 0;
  {
    std::lock_guard lock(mutex_);
    ended_ = false;
    error_ = 0;
    writeFailed_ = false;
  }
  size_.store(0, std::memory_order_release);
  if (handle >= 0 && spool_.Create()) wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) {
    startError_ = handle < 0 ? EBADF : spool_.IsOpen() ? errno : spool_.Error();
    spool_.Close();
    if (handle >= 0) ::close(handle);
    std::lock_guard lock(mutex_);
    error_ = startError_;
    writeFailed_ = true;
    return false;
  }
  if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(BufferSize);
  ::fcntl(handle, F_SETPIPE_SZ, PipeRoom);  // fails harmlessly on what is no pipe
  input_ = handle;
  reader_ = std::thread([this] { Run(); });
  return true;
}

void SpooledInput::Close() {
  if (reader_.joinable()) {
    const std::uint64_t one = 1;
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    reader_.join();
  }
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  if (wake_ >= 0) ::close(wake_);
  wake_ = -1;
  spool_.Close();
}

void SpooledInput::Run() {
  std::int64_t size = 0;
  struct stat st;
  bool spliced = splicing_ && ::fstat(input_, &st) == 0 && S_ISFIFO(st.st_mode);
  for (;;) {
    pollfd fds[2] = {{input_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      Finish(false, errno, false);
      return;
    }
    if (fds[1].revents != 0) return;  // Close
    if (spliced) {
      loff_t at = size;
      const ssize_t moved = ::splice(input_, nullptr, spool_.Handle(), &at, PipeRoom,
                                     SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
      if (moved > 0) {
        size += moved;
        Publish(size);
        continue;
      }
      if (moved == 0) {
        Finish(true, 0, false);
        return;
      }
      if (errno == EINTR || errno == EAGAIN) continue;
      if (errno == EINVAL) {  // a file system that takes no splice
        spliced = false;
        continue;
      }
      Finish(false, errno, true);
      return;
    }
    const ssize_t got = ::read(input_, buffer_.get(), BufferSize);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      Finish(false, errno, false);
      return;
    }
    if (got == 0) {
      Finish(true, 0, false);
      return;
    }
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(got)) {
      const long put =
          writer_(spool_.Handle(), buffer_.get() + done, static_cast<std::size_t>(got) - done,
                  size + static_cast<std::int64_t>(done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        const int err = put < 0 ? errno : ENOSPC;
        Publish(size + static_cast<std::int64_t>(done));
        Finish(false, err, true);
        return;
      }
      done += static_cast<std::size_t>(put);
    }
    size += got;
    Publish(size);
  }
}

void SpooledInput::Publish(std::int64_t size) {
  {
    std::lock_guard lock(mutex_);
    size_.store(size, std::memory_order_release);
  }
  changed_.notify_all();
}

void SpooledInput::Finish(bool ended, int error, bool writeFailed) {
  ::close(input_);
  input_ = -1;
  {
    std::lock_guard lock(mutex_);
    ended_ = ended;
    error_ = error;
    writeFailed_ = writeFailed;
  }
  changed_.notify_all();
}

SpoolStatus SpooledInput::Status() const {
  std::lock_guard lock(mutex_);
  return {Size(), ended_, error_, writeFailed_};
}

SpoolStatus SpooledInput::WaitForMore(std::int64_t known, int timeoutMs) const {
  if (!spool_.IsOpen()) return Status();  // closed: nothing comes
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                    [&] { return Size() > known || ended_ || error_ != 0; });
  return {Size(), ended_, error_, writeFailed_};
}

DosResult SpooledInput::ReadAt(std::int64_t pos, void* buf, std::size_t n, std::size_t& got) const {
  got = 0;
  if (!spool_.IsOpen()) return DosInvalidHandle;
  if (pos < 0) return DosReadFault;
  const std::int64_t size = Size();
  if (pos >= size) return DosOk;
  n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), size - pos));
  while (got < n) {
    const ssize_t r = ::pread(spool_.Handle(), static_cast<std::uint8_t*>(buf) + got, n - got,
                              static_cast<off_t>(pos) + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return DosResultFromErrno(errno);
    }
    if (r == 0) return DosReadFault;  // the spool holds less than it was told
    got += static_cast<std::size_t>(r);
  }
  return DosOk;
}

std::string SpooledInput::ReopenName() const {
  return IsOpen() ? "/proc/self/fd/" + std::to_string(Handle()) : std::string();
}
