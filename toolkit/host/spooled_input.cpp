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
// Each piece read is counted for its LF and CR bytes before it is written,
// while it is still in the processor's cache, and the count of what was
// written is published with the size, as one snapshot: the browser takes the line
// count of what has arrived from it instead of reading it all again.
//
// A pipe is given 1 MiB of room (F_SETPIPE_SZ, the most an unprivileged
// process may set), so producer and reader wake each other far less often:
// on two cores that cuts the time a pipe takes to pass by a third.
//
// Write-behind. A spool on a disk fills the kernel's page cache with pages
// not yet written; once gigabytes wait, the kernel holds every writer back
// to the disk's pace, and a fast input then spools at a fraction of its
// speed. So the bytes WriteBehindLag behind the spool's end are handed to
// the disk in steps of WriteBehindStep (sync_file_range, which starts the
// writes and waits for none), by a thread of their own: on a slow disk that
// thread waits for the disk, the reader never does. A spool smaller than
// the lag is never written out early, and on a file system in memory the
// call does nothing. The pages stay in the page cache, readable as before.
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
constexpr std::int64_t WriteBehindLag = std::int64_t{32} << 20;
constexpr std::int64_t WriteBehindStep = std::int64_t{8} << 20;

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

SpooledInput::SpooledInput() : SpooledInput(WriteSpool) {}

SpooledInput::SpooledInput(SpoolWriter writer) : writer_(std::move(writer)) {}

SpooledInput::~SpooledInput() {
  Close();
}

bool SpooledInput::Start(int handle) {
  Close();
  startError_ = 0;
  {
    std::lock_guard lock(mutex_);
    counted_ = CountedLineEnds{0, 0, 0};
    ended_ = false;
    error_ = 0;
    writeFailed_ = false;
  }
  written_ = CountedLineEnds{0, 0, 0};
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
  if (!buffer_) buffer_ = AllocatePageAligned(BufferSize);
  if (!buffer_) throw std::bad_alloc();
  ::fcntl(handle, F_SETPIPE_SZ, PipeRoom);  // fails harmlessly on what is no pipe
  input_ = handle;
  behindTo_ = behindDone_ = 0;
  behindStop_ = false;
  writeBehind_ = std::thread([this] { WriteBehindRun(); });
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
  if (writeBehind_.joinable()) {
    {
      std::lock_guard lock(behindMutex_);
      behindStop_ = true;
    }
    behindChanged_.notify_all();
    writeBehind_.join();
  }
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  if (wake_ >= 0) ::close(wake_);
  wake_ = -1;
  spool_.Close();
}

void SpooledInput::Run() {
  std::int64_t behindPosted = 0;
  for (;;) {
    pollfd fds[2] = {{input_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      Finish(false, errno, false);
      return;
    }
    if (fds[1].revents != 0) return;  // Close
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
    if (!WritePiece(static_cast<std::size_t>(got))) return;
    Publish();
    const std::int64_t behind =
        (written_.size - WriteBehindLag) / WriteBehindStep * WriteBehindStep;
    if (behind > behindPosted) {
      behindPosted = behind;
      {
        std::lock_guard lock(behindMutex_);
        behindTo_ = behind;
      }
      behindChanged_.notify_one();
    }
  }
}

bool SpooledInput::WritePiece(std::size_t n) {
  // Counted before it is written, while the piece is still in the cache
  // that reading it filled; a write that fails counts the part written.
  CountedLineEnds piece{0, 0, 0};
  CountLineEnds(buffer_.get(), n, piece);
  std::size_t done = 0;
  while (done < n) {
    const long put = writer_(spool_.Handle(), buffer_.get() + done, n - done,
                             written_.size + static_cast<std::int64_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int err = put < 0 ? errno : ENOSPC;
      CountLineEnds(buffer_.get(), done, written_);
      Publish();
      Finish(false, err, true);
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  written_.size += piece.size;
  written_.lf += piece.lf;
  written_.cr += piece.cr;
  return true;
}

void SpooledInput::Publish() {
  {
    std::lock_guard lock(mutex_);
    counted_ = written_;
    size_.store(written_.size, std::memory_order_release);
  }
  changed_.notify_all();
}

void SpooledInput::WriteBehindRun() {
  for (;;) {
    std::int64_t to = 0;
    {
      std::unique_lock lock(behindMutex_);
      behindChanged_.wait(lock, [&] { return behindStop_ || behindTo_ > behindDone_; });
      if (behindStop_) return;
      to = behindTo_;
    }
    ::sync_file_range(spool_.Handle(), behindDone_, to - behindDone_, SYNC_FILE_RANGE_WRITE);
    behindDone_ = to;
  }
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

CountedLineEnds SpooledInput::Counted() const {
  std::lock_guard lock(mutex_);
  return counted_;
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
