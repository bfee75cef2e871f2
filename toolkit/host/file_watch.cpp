// Design note: what is watched, and how the waiting is done.
//
// The change itself is always decided by looking: fstat of the watch's own
// handle for the size (growth, truncation), stat of the name for its device
// and inode (rotation). Waiting only decides when to look. inotify watches
// the file (writes, truncation, its renaming or removal) and the directory
// of the name (a file created, moved in or removed there: the second half of
// a rotation). File systems whose files change elsewhere without telling
// this host (NFS, SMB, FUSE, 9P, Ceph, AFS and the like), and a host where
// inotify cannot be had (its limits reached), are looked at every 100 ms.
// With inotify a missed event costs at most a second: a wait looks again at
// least that often.
#include "toolkit/host/file_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

constexpr int PollMs = 100;
constexpr int InotifyBackstopMs = 1000;

// File systems whose files may change without an inotify event here.
bool ChangesUnseen(long type) {
  static constexpr std::array<unsigned long, 12> remote = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x65735546,  // FUSE
      0x01021997,  // 9P
      0x00C36400,  // Ceph
      0x5346414F,  // AFS
      0x6B414653,  // kAFS
      0x73757245,  // Coda
      0x01161970,  // GFS2
      0x7461636F,  // OCFS2
  };
  const auto t = static_cast<unsigned long>(type) & 0xFFFFFFFFul;
  return std::find(remote.begin(), remote.end(), t) != remote.end();
}

std::string DirectoryOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

}  // namespace

FileWatch::~FileWatch() {
  Close();
}

bool FileWatch::Open(const std::string& name, std::int64_t seenSize, int& err) {
  Close();
  name_ = name;
  if (!Follow(err)) return false;
  seen_ = seenSize;
  StartInotify();
  return true;
}

bool FileWatch::Reopen(int& err) {
  StopInotify();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!Follow(err)) return false;
  seen_ = 0;
  StartInotify();
  return true;
}

void FileWatch::Close() {
  StopInotify();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  nameGone_ = false;
  size_ = seen_ = 0;
}

bool FileWatch::Follow(int& err) {
  int fd;
  do {
    fd = ::open(name_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    err = errno;
    if (fd >= 0) ::close(fd);
    return false;
  }
  err = 0;
  fd_ = fd;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  size_ = st.st_size;
  nameGone_ = false;
  return true;
}

void FileWatch::StartInotify() {
  if (method_ != WatchMethod::Auto) return;
  struct statfs fs;
  if (::fstatfs(fd_, &fs) != 0 || ChangesUnseen(static_cast<long>(fs.f_type))) return;
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) return;
  const bool file = ::inotify_add_watch(inotify_, name_.c_str(),
                                        IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF |
                                            IN_DELETE_SELF) >= 0;
  const bool directory =
      ::inotify_add_watch(inotify_, DirectoryOf(name_).c_str(),
                          IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR) >= 0;
  if (!file || !directory) StopInotify();
}

void FileWatch::StopInotify() {
  if (inotify_ >= 0) ::close(inotify_);
  inotify_ = -1;
}

void FileWatch::DrainEvents() {
  alignas(inotify_event) char events[4096];
  while (::read(inotify_, events, sizeof events) > 0) {
  }
}

FileChange FileWatch::Check() {
  if (fd_ < 0) return FileChange::None;
  struct stat st;
  if (::fstat(fd_, &st) == 0) size_ = st.st_size;
  if (::stat(name_.c_str(), &st) != 0) {
    nameGone_ = true;
  } else {
    nameGone_ = false;
    if (st.st_dev != dev_ || st.st_ino != ino_) return FileChange::Replaced;
  }
  if (size_ < seen_) return FileChange::Shrunk;
  if (size_ > seen_) return FileChange::Grown;
  return FileChange::None;
}

FileChange FileWatch::Wait(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const FileChange change = Check();
    if (change != FileChange::None || fd_ < 0) return change;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return FileChange::None;
    if (inotify_ >= 0) {
      pollfd pfd{inotify_, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(std::min<long long>(left, InotifyBackstopMs))) > 0)
        DrainEvents();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, PollMs)));
    }
  }
}
