// The hit list's store: the line start and line number of every line that
// holds a hit, appended in the file's order while the list fills, read back
// by index as the list scrolls.
//
// Hits are kept in blocks of BlockHits: a block's first hit whole in a small
// index (line start, line number, where the block's bytes begin), the others
// as the differences to the hit before, two variable-length numbers each
// (a line start is some dozens of bytes after the one before: two bytes or
// so a hit). The blocks' bytes stay in memory up to the store's memory
// limit (4 MiB); past it they go to an unnamed temporary file
// (toolkit/host/temp_file.h), written a MiB at a time, and only the index
// (24 bytes for every BlockHits hits), the bytes not yet written and the
// last block read stay in memory: 10 million hits take about 2 MiB there and
// some 30 MB on disk. Where no such file can be made or written, the
// bytes stay in memory: the list is whole, only larger.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/host/temp_file.h"

struct HitLine {
  std::int64_t lineStart = 0;
  std::int64_t lineNumber = 0;  // 1 = the first line
  bool operator==(const HitLine&) const = default;
};

class HitStore {
 public:
  static constexpr std::size_t BlockHits = 128;
  static constexpr std::size_t DefaultMemoryLimit = std::size_t{4} << 20;
  static constexpr std::size_t WriteSize = std::size_t{1} << 20;

  explicit HitStore(std::size_t memoryLimit = DefaultMemoryLimit);

  // Appends a hit after the last one (its line start and number no smaller);
  // false for one out of order, which is not kept.
  bool Append(const HitLine& hit);
  std::int64_t Size() const { return count_; }
  // The hit with that index (0 = the first); none out of range or where the
  // scratch file cannot be read.
  std::optional<HitLine> At(std::int64_t index);
  void Clear();

  // Where its bytes are: on disk (past the memory limit) or all in memory.
  bool Spilled() const { return file_.IsOpen(); }
  // Bytes of hits kept, in memory and on disk.
  std::int64_t Bytes() const { return flushed_ + static_cast<std::int64_t>(tail_.size()); }

 private:
  struct Block {
    HitLine first;
    std::int64_t offset = 0;  // of its bytes in the stream
  };
  void Put(std::uint64_t value);
  bool Spill();
  bool LoadBlock(std::size_t block);

  std::size_t memoryLimit_;
  std::vector<Block> blocks_;
  std::int64_t count_ = 0;
  HitLine last_;
  // The stream of every block's bytes: [0, flushed_) in the file, the rest
  // in tail_.
  TempFile file_;
  std::int64_t flushed_ = 0;
  std::vector<std::uint8_t> tail_;
  bool keepInMemory_ = false;  // the file failed: no more spills
  // The block read last, decoded.
  std::size_t cachedBlock_ = SIZE_MAX;
  std::size_t cachedHits_ = 0;
  std::vector<HitLine> cache_;
  std::vector<std::uint8_t> readBuffer_;
};
