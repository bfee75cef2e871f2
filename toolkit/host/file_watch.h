// Watching a named file that grows while it is shown (a log still being
// written), as a follower of a log name does: it tells growth from a
// truncation below what was seen (a log emptied in place, as copytruncate
// does) and from the name now naming another file (a log rotated by
// renaming it and creating the name anew: another device or inode).
//
// The watch keeps a handle of its own on the file it follows, so the file's
// growth is seen also after it was renamed away, until the name names
// another file. It waits for a change with inotify where the file system
// reports changes to it, else by looking every 100 ms.
#pragma once

#include <cstdint>
#include <string>

enum class FileChange {
  None,
  Grown,     // the followed file holds more than was seen
  Shrunk,    // it holds less than was seen: truncated
  Replaced,  // the name names another file now: rotated
};

enum class WatchMethod {
  Auto,  // inotify where the file system reports to it, else looking
  Poll,  // looking every 100 ms
};

class FileWatch {
 public:
  explicit FileWatch(WatchMethod method = WatchMethod::Auto) : method_(method) {}
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Follows the file that name names now, of which seenSize bytes have been
  // seen. False with err set (the errno) when name cannot be opened.
  bool Open(const std::string& name, std::int64_t seenSize, int& err);
  // After Replaced: follows the file that the name names now, of which
  // nothing has been seen yet.
  bool Reopen(int& err);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // The change since what was seen, looked at now. Replaced comes first: it
  // stays the answer until Reopen (the rest of the old file can still be
  // read up to Size()); then Shrunk, then Grown.
  FileChange Check();
  // Waits until Check has a change to tell or timeoutMs have passed (None).
  FileChange Wait(int timeoutMs);
  // The caller has now seen size bytes: the new size after growth, the new
  // end after a truncation.
  void SetSeenSize(std::int64_t size) { seen_ = size; }
  std::int64_t SeenSize() const { return seen_; }

  // At the last check: the followed file's size, and whether the name named
  // no file then (between the renaming and the creating of a rotation).
  std::int64_t Size() const { return size_; }
  bool NameGone() const { return nameGone_; }

  bool UsesInotify() const { return inotify_ >= 0; }
  const std::string& Name() const { return name_; }
  // The watch's handle on the followed file (read-only), for a reader that
  // wants the very file the watch follows.
  int Handle() const { return fd_; }

 private:
  bool Follow(int& err);
  void StartInotify();
  void StopInotify();
  void DrainEvents();

  WatchMethod method_;
  std::string name_;
  int fd_ = -1;
  unsigned long long dev_ = 0, ino_ = 0;
  std::int64_t seen_ = 0;
  std::int64_t size_ = 0;
  bool nameGone_ = false;
  int inotify_ = -1;
};
