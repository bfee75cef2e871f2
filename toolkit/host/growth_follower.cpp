// Design note: the file side is the watch's own (inotify, else a 100 ms
// look); the spool side waits on the spool's condition, which the reader
// thread signals with each piece written. A spool that has ended or failed
// is told once as Ended, and every wait after it is None at once, so that a
// follower loop neither spins nor waits for what cannot come.
#include "toolkit/host/growth_follower.h"

#include <chrono>
#include <thread>

#include "toolkit/host/spooled_input.h"

bool GrowthFollower::FollowFile(const std::string& name, std::int64_t seen, int& err) {
  Stop();
  if (!watch_.Open(name, seen, err)) return false;
  seen_ = size_ = seen;
  return true;
}

void GrowthFollower::FollowSpool(const SpooledInput& spool, std::int64_t seen) {
  Stop();
  spool_ = &spool;
  seen_ = size_ = seen;
  ended_ = false;
}

void GrowthFollower::Stop() {
  watch_.Close();
  spool_ = nullptr;
}

void GrowthFollower::SetSeen(std::int64_t size) {
  seen_ = size;
  if (watch_.IsOpen()) watch_.SetSeenSize(size);
}

Growth GrowthFollower::Wait(int timeoutMs) {
  if (spool_ != nullptr) {
    if (ended_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
      return Growth::None;
    }
    const SpoolStatus status = spool_->WaitForMore(seen_, timeoutMs);
    size_ = status.size;
    if (size_ > seen_) return Growth::Grown;
    if (!status.Arriving()) {
      ended_ = true;
      return Growth::Ended;
    }
    return Growth::None;
  }
  if (!watch_.IsOpen()) return Growth::None;
  const FileChange change = watch_.Wait(timeoutMs);
  size_ = watch_.Size();
  switch (change) {
    case FileChange::Grown:
      return Growth::Grown;
    case FileChange::Shrunk:
      return Growth::Shrunk;
    case FileChange::Replaced:
      return Growth::Replaced;
    case FileChange::None:
      break;
  }
  return Growth::None;
}

bool GrowthFollower::TakeReplacement(int& err) {
  if (!watch_.Reopen(err)) return false;
  seen_ = size_ = 0;
  return true;
}
