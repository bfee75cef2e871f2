// Design note: the block is the C library's aligned allocation, its size
// rounded up to whole pages as aligned_alloc asks. A block of one page
// costs two in the heap (the allocator's header takes the page before it);
// the page cache's 500 pages so cost 2 MiB more, which the budget of the
// peak memory (16 MiB) allows, and heap blocks keep the sanitizers' checks
// on every buffer.
#include "toolkit/host/page_aligned.h"

#include <cstdlib>

void PageAlignedFree::operator()(std::uint8_t* p) const noexcept {
  std::free(p);
}

PageAlignedBytes AllocatePageAligned(std::size_t size) {
  const std::size_t pages = size / PageAlignment + (size % PageAlignment != 0 || size == 0);
  if (pages > SIZE_MAX / PageAlignment) return {};
  return PageAlignedBytes(
      static_cast<std::uint8_t*>(std::aligned_alloc(PageAlignment, pages * PageAlignment)));
}
