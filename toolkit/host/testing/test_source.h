// Test support: a byte source held in memory whose reads a test steers.
//
//   auto source = std::make_unique<TestSource>(PagesOf(4));
//   TestSource& s = *source;
//   ... the page cache opens it ...
//   s.FailFrom(2 * 4096);       // every read that reaches page 2 fails
//   s.Shrink(4500);             // the source holds 4,500 bytes now
//   s.Grow("more");             // and then four more
//   s.OnRead([](std::int64_t pos, std::size_t n) { AdvanceClock(10); });  // slow reads
//
// Reads are safe from several threads at once, as the parallel walks make
// them; the read hook is called outside the source's lock.
#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/host/byte_source.h"

class TestSource final : public ByteSource {
 public:
  using ReadHook = std::function<void(std::int64_t pos, std::size_t n)>;

  explicit TestSource(std::string bytes, std::string name = "test source",
                      SourceIdentity identity = {})
      : bytes_(std::move(bytes)), name_(std::move(name)), identity_(identity) {}

  // Every read that reaches pos or past it fails with failure once it has
  // read the bytes before pos.
  void FailFrom(std::int64_t pos, DosResult failure = DosResult(DosReadFault, EIO)) {
    const std::lock_guard<std::mutex> lock(mutex_);
    failFrom_ = pos;
    failure_ = std::move(failure);
  }
  // Reads fail no more.
  void Heal() { FailFrom(std::numeric_limits<std::int64_t>::max()); }
  // The source holds its first size bytes only, as a file cut short while it
  // is read: reads end there, and SizeNow says so.
  void Shrink(std::int64_t size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    bytes_.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  }
  // More bytes at the end, as a file that grows.
  void Grow(std::string_view more) {
    const std::lock_guard<std::mutex> lock(mutex_);
    bytes_.append(more);
  }
  // Called before every read with its position and length (slow reads move
  // the virtual clock here).
  void OnRead(ReadHook hook) {
    const std::lock_guard<std::mutex> lock(mutex_);
    onRead_ = std::move(hook);
  }
  // The reads made so far (ReadPieces counts one).
  std::int64_t Reads() const { return reads_.load(); }

  DosResult ReadAt(std::int64_t pos, void* buffer, std::size_t n, std::size_t& got) override {
    ReadPiece piece{buffer, n};
    return ReadPieces(pos, &piece, 1, got);
  }
  DosResult ReadPieces(std::int64_t pos, const ReadPiece* pieces, std::size_t count,
                       std::size_t& got) override {
    got = 0;
    ++reads_;
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += pieces[i].size;
    ReadHook hook;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      hook = onRead_;
    }
    if (hook) hook(pos, total);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (pos < 0) return DosResult(DosReadFault, EINVAL, name_);
    const auto size = static_cast<std::int64_t>(bytes_.size());
    std::int64_t end = std::min(pos + static_cast<std::int64_t>(total), size);
    const bool fails = pos + static_cast<std::int64_t>(total) > failFrom_ && failFrom_ < size;
    if (fails) end = std::min(end, failFrom_);
    std::int64_t at = pos;
    for (std::size_t i = 0; i < count && at < end; ++i) {
      const auto n = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(pieces[i].size), end - at));
      std::memcpy(pieces[i].data, bytes_.data() + at, n);
      at += static_cast<std::int64_t>(n);
    }
    got = static_cast<std::size_t>(std::max<std::int64_t>(at - pos, 0));
    return fails ? failure_.About(name_) : DosResult(DosOk);
  }
  DosResult SizeNow(std::int64_t& size) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    size = static_cast<std::int64_t>(bytes_.size());
    return DosOk;
  }
  SourceIdentity Identity() const override { return identity_; }
  const std::string& Name() const override { return name_; }

 private:
  mutable std::mutex mutex_;
  std::string bytes_;
  std::string name_;
  SourceIdentity identity_;
  std::int64_t failFrom_ = std::numeric_limits<std::int64_t>::max();
  DosResult failure_ = DosResult(DosReadFault, EIO);
  ReadHook onRead_;
  std::atomic<std::int64_t> reads_{0};
};
