/*
 * Checks the memory figures and block allocation, against the host's own numbers and against fixed
 * ones that make the outcome predictable.
 */
#include "toolkit/host/dos_memory.h"

#include <gtest/gtest.h>

namespace {

class DosMemoryTest : public ::testing::Test {
 protected:
  // The fixed figures are process-wide, so one test's would otherwise carry into the next.
  void TearDown() override { SetMemoryFigures(-1, -1); }
};

}  // namespace

TEST_F(DosMemoryTest, HostFiguresArePositiveAndCapped) {
  const std::int32_t largest = LargestFreeBlock();
  EXPECT_GT(largest, 0);
  EXPECT_LE(largest, 0x7FFFFFFF);
  EXPECT_GT(TotalFreeMemory(), 0);
}

TEST_F(DosMemoryTest, FixedFiguresAndBackToTheHost) {
  SetMemoryFigures(10240, 20000);
  EXPECT_EQ(LargestFreeBlock(), 10240);
  EXPECT_EQ(TotalFreeMemory(), 20000);
  // Zero counts as a fixed figure; only a negative one returns to the host, each figure
  // separately.
  SetMemoryFigures(0, -1);
  EXPECT_EQ(LargestFreeBlock(), 0);
  EXPECT_GT(TotalFreeMemory(), 0);
  SetMemoryFigures(-1, -1);
  EXPECT_GT(LargestFreeBlock(), 0);
}

TEST_F(DosMemoryTest, GetBlockRefusesMoreThanTheLargestFreeBlock) {
  SetMemoryFigures(4096, 4096);
  MemoryBlock b;
  // One byte over the limit is refused and leaves the block empty.
  EXPECT_FALSE(GetBlock(b, 4097));
  EXPECT_FALSE(b);
  ASSERT_TRUE(GetBlock(b, 4096));
  EXPECT_TRUE(b);
  EXPECT_EQ(b.size, 4096u);
  b.get()[4095] = 1;
  FreeBlock(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(b.size, 0u);
}

TEST_F(DosMemoryTest, BlocksStartOnAPageBoundary) {
  MemoryBlock small, large;
  ASSERT_TRUE(GetBlock(small, 100));
  ASSERT_TRUE(GetBlock(large, 300000));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small.get()) % PageAlignment, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.get()) % PageAlignment, 0u);
}
