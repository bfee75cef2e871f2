#include "toolkit/host/page_aligned.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(PageAligned, EveryBlockStartsOnAPageBoundaryAndHoldsItsSize) {
  // Sizes around the C library's own thresholds (small blocks, blocks it
  // maps), kept alive together so that no block reuses the one before it.
  std::vector<PageAlignedBytes> blocks;
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{4095}, std::size_t{4096},
        std::size_t{4097}, std::size_t{100000}, std::size_t{256} << 10,
        (std::size_t{256} << 10) + 89, std::size_t{4} << 20}) {
    SCOPED_TRACE(size);
    PageAlignedBytes b = AllocatePageAligned(size);
    ASSERT_TRUE(b);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.get()) % PageAlignment, 0u);
    // Every byte of the size, and of its last page, can be written.
    const std::size_t held = (size + PageAlignment - 1) / PageAlignment * PageAlignment;
    for (std::size_t i = 0; i < (held == 0 ? PageAlignment : held); i += 512) b[i] = 1;
    if (size > 0) b[size - 1] = 2;
    blocks.push_back(std::move(b));
  }
}

TEST(PageAligned, ASizeWhosePagesOverflowGivesAnEmptyBlock) {
  EXPECT_FALSE(AllocatePageAligned(SIZE_MAX));
}

}  // namespace
