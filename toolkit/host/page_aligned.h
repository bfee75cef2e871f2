// Buffers that file reads fill, each starting on a page boundary.
//
// A read copies the file's bytes from the kernel's page cache into the
// buffer, and that copy is most of what a walk through a warm file costs.
// Its speed depends on where the buffer starts: on some processors the
// kernel's copy runs at a fifth of its pace into an address a few bytes past
// a 64-byte boundary, and the C library hands out large blocks 16 bytes past
// a page. So every buffer that a read fills (the page cache's pages, its
// read-ahead buffers, the workers' buffers of a walk in parallel, the copy
// buffers of a block's output) comes from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr std::size_t PageAlignment = 4096;

struct PageAlignedFree {
  void operator()(std::uint8_t* p) const noexcept;
};
using PageAlignedBytes = std::unique_ptr<std::uint8_t[], PageAlignedFree>;

// size bytes (whole pages are taken; a size of 0 takes one) starting on a
// page boundary, not cleared; empty when the memory cannot be had.
PageAlignedBytes AllocatePageAligned(std::size_t size);
