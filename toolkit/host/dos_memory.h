// Memory figures and heap blocks. The largest free block and the total free
// memory are the host's available memory, capped at 2^31 - 1; a test may set
// smaller figures to reach every low-memory path. GetBlock refuses a block
// larger than the largest free block; its blocks start on a page boundary
// (page_aligned.h), since reads fill them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "toolkit/host/page_aligned.h"

std::int32_t LargestFreeBlock();
std::int32_t TotalFreeMemory();

// Tests: fixed figures (negative: the host's own again).
void SetMemoryFigures(std::int32_t largest, std::int32_t total);

struct MemoryBlock {
  PageAlignedBytes data;
  std::size_t size = 0;
  std::uint8_t* get() const { return data.get(); }
  explicit operator bool() const { return data != nullptr; }
};

bool GetBlock(MemoryBlock& block, std::size_t size);
void FreeBlock(MemoryBlock& block);
