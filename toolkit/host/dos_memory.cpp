// Memory figures and heap blocks.
//
// DOS reported the largest free block of its 640 KB; the host reports the
// memory it could give now: MemAvailable of /proc/meminfo (free pages when
// the kernel is too old to say), capped at 2^31 - 1 because the programs hold
// the figure in 32 bits. The largest block and the total are the same figure
// on the host, since it has no fragmented low memory. Tests fix either figure
// to reach the low-memory paths.
#include "toolkit/host/dos_memory.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::int64_t Cap = 0x7FFFFFFF;

std::atomic<std::int32_t> fixedLargest{-1};
std::atomic<std::int32_t> fixedTotal{-1};

std::int32_t HostAvailable() {
  std::int64_t bytes = -1;
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      long long kb = 0;
      if (std::sscanf(line, "MemAvailable: %lld kB", &kb) == 1) {
        bytes = kb > Cap / 1024 ? Cap : kb * 1024;
        break;
      }
    }
    std::fclose(f);
  }
  if (bytes < 0) {
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    bytes = (pages > 0 && pageSize > 0)
                ? (pages > Cap / pageSize ? Cap : static_cast<std::int64_t>(pages) * pageSize)
                : 0;
  }
  return static_cast<std::int32_t>(bytes < Cap ? bytes : Cap);
}

}  // namespace

std::int32_t LargestFreeBlock() {
  const std::int32_t f = fixedLargest.load();
  return f >= 0 ? f : HostAvailable();
}

std::int32_t TotalFreeMemory() {
  const std::int32_t f = fixedTotal.load();
  return f >= 0 ? f : HostAvailable();
}

void SetMemoryFigures(std::int32_t largest, std::int32_t total) {
  fixedLargest = largest < 0 ? -1 : largest;
  fixedTotal = total < 0 ? -1 : total;
}

bool GetBlock(MemoryBlock& block, std::size_t size) {
  FreeBlock(block);
  const std::int32_t largest = LargestFreeBlock();
  if (largest < 0 || size > static_cast<std::size_t>(largest)) return false;
  block.data = AllocatePageAligned(size);
  if (!block.data) return false;
  block.size = size;
  return true;
}

void FreeBlock(MemoryBlock& block) {
  block.data.reset();
  block.size = 0;
}
