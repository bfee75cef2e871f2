// What follow mode waits on, behind one wait: a named regular file that may
// grow, be truncated or be rotated (file_watch.h), or an input that is still
// arriving into its spool (spooled_input.h).
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/host/file_watch.h"

class SpooledInput;

enum class Growth {
  None,      // nothing new within the wait
  Grown,     // more bytes than were seen
  Shrunk,    // fewer than were seen: the file was truncated
  Replaced,  // the name names another file now (rotated); the rest of the old one is read first
  Ended,     // the spooled input has ended, or spooling failed: nothing more will come
};

class GrowthFollower {
 public:
  explicit GrowthFollower(WatchMethod method = WatchMethod::Auto) : watch_(method) {}
  GrowthFollower(const GrowthFollower&) = delete;
  GrowthFollower& operator=(const GrowthFollower&) = delete;

  // Follows the file name names now, of which seen bytes have been seen;
  // false with err (the errno) when it cannot be opened.
  bool FollowFile(const std::string& name, std::int64_t seen, int& err);
  // Follows a spool (not owned), of which seen bytes have been seen.
  void FollowSpool(const SpooledInput& spool, std::int64_t seen);
  void Stop();
  bool Following() const { return spool_ != nullptr || watch_.IsOpen(); }

  // Waits until there is a change to tell or timeoutMs have passed.
  Growth Wait(int timeoutMs);
  // The size of what is followed at the last wait: the new end after growth
  // or a truncation, the old file's whole size after a rotation.
  std::int64_t Size() const { return size_; }
  // The caller has now seen size bytes.
  void SetSeen(std::int64_t size);
  // After Replaced, once the old file's rest is shown: follows the new file
  // from its start. False with err when it cannot be opened (yet).
  bool TakeReplacement(int& err);
  // The handle of the file followed now (-1 for a spool), so that a reader
  // reads the very file followed.
  int FileHandle() const { return watch_.Handle(); }

 private:
  FileWatch watch_;
  const SpooledInput* spool_ = nullptr;
  std::int64_t seen_ = 0;
  std::int64_t size_ = 0;
  bool ended_ = false;
};
