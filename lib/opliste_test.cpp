/*
 * Checks the record vector from numbering and fetching to its memory floor, release and fatal size
 * error. The fixture tests share one member list, which each must initialise with its own record
 * size and first number before appending. Low memory is simulated by setting the figures
 * AppendRecord tests. The size error ends the process, so it runs in a death test's child.
 */
#include "lib/opliste.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "toolkit/host/dos_clock.h"
#include "toolkit/host/dos_memory.h"

namespace {

using Line = std::array<std::uint8_t, 69>;

Line MakeLine(char c) {
  Line l{};
  l.fill(static_cast<std::uint8_t>(c));
  return l;
}

class OplisteTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so memory figures set by one test don't reach the
  // next.
  void TearDown() override {
    SetMemoryFigures(-1, -1);
    DoneRecordList(list);
  }
  RecordList list;
};

// The error message goes to standard output; the death test reads standard
// error, so the child sends one to the other.
void InitWithSize(std::uint16_t size) {
  ::dup2(2, 1);
  // Must come before InitRecordList: the size error calls SleepMs(1000) before ending the program.
  UseVirtualClock();
  RecordList l;
  InitRecordList(size, 1, l);
}

}  // namespace

TEST_F(OplisteTest, AppendAndFetch) {
  InitRecordList(69, 1, list);
  // An empty vector has last = first - 1, here 0, so number 1 is already out of range.
  EXPECT_EQ(list.last, 0);
  Line got = MakeLine('?');
  EXPECT_FALSE(GetRecord(1, got.data(), list));
  EXPECT_EQ(got, Line{});
  EXPECT_EQ(list.current, nullptr);

  for (char c : {'a', 'b', 'c'}) {
    const Line l = MakeLine(c);
    EXPECT_TRUE(AppendRecord(l.data(), list));
  }
  EXPECT_EQ(list.last, 3);
  EXPECT_TRUE(GetRecord(3, got.data(), list));
  EXPECT_EQ(got, MakeLine('c'));
  EXPECT_NE(list.current, nullptr);
  EXPECT_TRUE(GetRecord(1, got.data(), list));
  EXPECT_EQ(got, MakeLine('a'));
  EXPECT_FALSE(GetRecord(4, got.data(), list));
  EXPECT_EQ(got, Line{});
  EXPECT_FALSE(GetRecord(0, got.data(), list));
  EXPECT_EQ(list.current, nullptr);
}

TEST_F(OplisteTest, NumbersStartAtFirstAndBothWalksAgree) {
  InitRecordList(4, 10, list);
  EXPECT_EQ(list.last, 9);
  for (std::int32_t i = 0; i < 101; ++i) ASSERT_TRUE(AppendRecordAlways(&i, list));
  EXPECT_EQ(list.last, 110);
  // With span 100, numbers 10 to 60 are reached from the first node and 61 to 110 from the last;
  // 61 is 49 steps back.
  for (std::int32_t n = 10; n <= 110; ++n) {
    std::int32_t v = -1;
    ASSERT_TRUE(GetRecord(n, &v, list));
    EXPECT_EQ(v, n - 10);
  }
  // The copy is the vector's own: changing the caller's record changes nothing.
  std::int32_t v = 7;
  AppendRecordAlways(&v, list);
  v = 8;
  GetRecord(111, &v, list);
  EXPECT_EQ(v, 7);
}

TEST_F(OplisteTest, LowMemory) {
  InitRecordList(69, 1, list);
  const Line l = MakeLine('x');
  // The floor itself is refused: 10240 free bytes fail, 10241 pass.
  SetMemoryFigures(RecordListReserve, RecordListReserve);
  EXPECT_FALSE(AppendRecord(l.data(), list));
  EXPECT_EQ(list.last, 0);
  EXPECT_TRUE(AppendRecordAlways(l.data(), list));  // the last message line still goes in
  SetMemoryFigures(RecordListReserve + 1, RecordListReserve + 1);
  EXPECT_TRUE(AppendRecord(l.data(), list));
  EXPECT_EQ(list.last, 2);
}

TEST_F(OplisteTest, DoneEmptiesAndSizeLimits) {
  InitRecordList(VektorLength, 1, list);  // the largest size works
  std::array<std::uint8_t, VektorLength> big{};
  big[4095] = 9;
  EXPECT_TRUE(AppendRecord(big.data(), list));
  DoneRecordList(list);
  EXPECT_EQ(list.recSize, 0);
  EXPECT_EQ(list.first, 0);
  EXPECT_EQ(list.last, 0);
  EXPECT_TRUE(list.list.empty());
  // Release set recSize to 0, which makes the append return before it copies anything.
  EXPECT_FALSE(AppendRecordAlways(big.data(), list));  // not initialised again
  DoneRecordList(list);                                // on an empty vector
  EXPECT_EQ(list.recSize, 0);
}

TEST(OplisteDeathTest, BadRecordSizeEndsTheProgram) {
  EXPECT_EXIT(InitWithSize(4097), ::testing::ExitedWithCode(1),
              "OPLISTE: ERROR\n\a         Die Größe ihres Records \\(4097 Bytes\\) überschreitet\n"
              "         die 4096 Bytes-Grenze.\n"
              "         Bitte die CONST VektorLength in OPLISTE vergrößern\n"
              "         und Unit neu kompilieren oder Typ verkleinern.");
  // Zero is refused as well, since recSize 0 marks a vector that takes no records.
  EXPECT_EXIT(InitWithSize(0), ::testing::ExitedWithCode(1), "OPLISTE: ERROR");
}
