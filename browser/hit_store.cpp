/*
 * Keeps a long list of hits in little memory and reads them back by index. Append writes a block's
 * first hit whole into blocks_ and the following ones as differences into tail_, which Spill moves
 * to a file when it grows too large. At finds the block, and LoadBlock decodes it from file and
 * tail into a cache of one block.
 */
#include "browser/hit_store.h"

#include <algorithm>

HitStore::HitStore(std::size_t memoryLimit) : memoryLimit_(memoryLimit) {}

void HitStore::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  count_ = 0;
  last_ = {};
  file_.Close();
  flushed_ = 0;
  tail_.clear();
  tail_.shrink_to_fit();
  keepInMemory_ = false;
  cachedBlock_ = SIZE_MAX;
}

// Seven bits a byte, low bits first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02.
void HitStore::Put(std::uint64_t value) {
  while (value >= 0x80) {
    tail_.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  tail_.push_back(static_cast<std::uint8_t>(value));
}

bool HitStore::Append(const HitLine& hit) {
  // The differences are stored unsigned, so a hit that goes backwards is refused; equal values are
  // accepted.
  if (count_ > 0 && (hit.lineStart < last_.lineStart || hit.lineNumber < last_.lineNumber))
    return false;
  if (static_cast<std::size_t>(count_) % BlockHits == 0) {
    blocks_.push_back({hit, Bytes()});
  } else {
    Put(static_cast<std::uint64_t>(hit.lineStart - last_.lineStart));
    Put(static_cast<std::uint64_t>(hit.lineNumber - last_.lineNumber));
  }
  last_ = hit;
  ++count_;
  // The block being filled stays whole in the tail's last stretch.
  if (cachedBlock_ == blocks_.size() - 1) cachedBlock_ = SIZE_MAX;
  if (!keepInMemory_ && tail_.size() >= (file_.IsOpen() ? WriteSize : memoryLimit_)) Spill();
  return true;
}

bool HitStore::Spill() {
  if (!file_.IsOpen() && !file_.Create()) {
    keepInMemory_ = true;
    return false;
  }
  if (!file_.WriteAt(flushed_, tail_.data(), tail_.size())) {
    // After a failure the tail and flushed_ are unchanged, so the hits stay readable from memory;
    // no further write is tried until Clear.
    keepInMemory_ = true;
    return false;
  }
  flushed_ += static_cast<std::int64_t>(tail_.size());
  tail_.clear();
  if (tail_.capacity() > 2 * WriteSize) {
    std::vector<std::uint8_t> fresh;
    fresh.reserve(WriteSize + 64);
    tail_.swap(fresh);
  }
  return true;
}

bool HitStore::LoadBlock(std::size_t block) {
  if (block == cachedBlock_) return true;
  const std::int64_t begin = blocks_[block].offset;
  const std::int64_t end = block + 1 < blocks_.size() ? blocks_[block + 1].offset : Bytes();
  const auto n = static_cast<std::size_t>(end - begin);
  // The bytes: from the file up to flushed_, the rest from the tail.
  readBuffer_.resize(n);
  // A block may straddle the two: with flushed_ at 1000, a block from 900 to 1100 takes 100 bytes
  // from the file and 100 from the tail's start.
  const auto fromFile =
      static_cast<std::size_t>(std::clamp<std::int64_t>(flushed_ - begin, 0, end - begin));
  if (fromFile > 0 && !file_.ReadAt(begin, readBuffer_.data(), fromFile)) return false;
  if (fromFile < n) {
    const auto tailAt =
        static_cast<std::size_t>(begin + static_cast<std::int64_t>(fromFile) - flushed_);
    std::copy_n(tail_.data() + tailAt, n - fromFile, readBuffer_.data() + fromFile);
  }
  cache_.resize(BlockHits);
  HitLine h = blocks_[block].first;
  cache_[0] = h;
  std::size_t hits = 1;
  std::size_t i = 0;
  const auto next = [&](std::uint64_t& value) {
    value = 0;
    // Stops at the block's end or after ten bytes, so a broken value cannot shift past 64 bits.
    for (int shift = 0; i < n && shift < 64; shift += 7) {
      const std::uint8_t b = readBuffer_[i++];
      value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (b < 0x80) return true;
    }
    return false;
  };
  while (hits < BlockHits && i < n) {
    std::uint64_t ds = 0, dn = 0;
    if (!next(ds) || !next(dn)) return false;
    h.lineStart += static_cast<std::int64_t>(ds);
    h.lineNumber += static_cast<std::int64_t>(dn);
    cache_[hits++] = h;
  }
  cachedHits_ = hits;
  cachedBlock_ = block;
  return true;
}

std::optional<HitLine> HitStore::At(std::int64_t index) {
  if (index < 0 || index >= count_) return std::nullopt;
  const auto block = static_cast<std::size_t>(index) / BlockHits;
  const std::size_t k = static_cast<std::size_t>(index) % BlockHits;
  if (!LoadBlock(block) || k >= cachedHits_) return std::nullopt;
  return cache_[k];
}
