/*
 * Writes status lines to a virtual screen and compares the stored text, which keeps the switch
 * characters, with the cells shown, where they take no column. Each test builds its own screen, as
 * height and colour mode differ.
 */
#include "lib/status_line.h"

#include <gtest/gtest.h>

#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

class StatusLineTest : public ::testing::Test {
 protected:
  // Both lines are globals that outlive a test, so they are emptied before each one.
  void SetUp() override {
    CurrentStatusLine.clear();
    PreviousStatusLine.clear();
  }
};

TEST_F(StatusLineTest, SwitchesTakeNoColumnAndThePaddingFillsTheRow) {
  VirtualScreen vs;
  // The literal is split before "Ende" because E is a hex digit and would be read as part of the
  // escape.
  WriteStatusLine(
      "F1 \x01Hilfe\x01 F10 \x02"
      "Ende\x02");
  // 17 visible characters, 63 blanks and 4 switches.
  EXPECT_EQ(CurrentStatusLine.size(), 84u);
  EXPECT_EQ(vs.Row(25), "F1 Hilfe F10 Ende" + std::string(63, ' '));
  EXPECT_EQ(vs.Attr(25, 1), 0x30);
  EXPECT_EQ(vs.Attr(25, 4), 0x3E);  // "Hilfe"
  EXPECT_EQ(vs.Attr(25, 9), 0x30);
  EXPECT_EQ(vs.Attr(25, 14), 0x31);  // "Ende"
  EXPECT_EQ(vs.Attr(25, 80), 0x30);
  EXPECT_EQ(vs.Row(24), std::string(80, ' '));
}

TEST_F(StatusLineTest, TwoSwitchesPadTo82Characters) {
  VirtualScreen vs;
  WriteStatusLine(
      "\x03"
      "ab\x03");
  EXPECT_EQ(CurrentStatusLine.size(), 82u);
  EXPECT_EQ(vs.Attr(25, 1), 0x3A);
  EXPECT_EQ(vs.Attr(25, 3), 0x30);
}

TEST_F(StatusLineTest, PreviousLineFollowsTheCurrentOne) {
  VirtualScreen vs;
  WriteStatusLine("eins");
  WriteStatusLine("zwei");
  EXPECT_EQ(CurrentStatusLine, "zwei" + std::string(76, ' '));
  EXPECT_EQ(PreviousStatusLine, "eins" + std::string(76, ' '));
}

TEST_F(StatusLineTest, RedrawnOnTheNewLastRowTheLinesKeptStay) {
  VirtualScreen vs;
  WriteStatusLine("eins");
  WriteStatusLine(
      "zwei \x01"
      "drei\x01");
  vs.ResizeTerminal(30, 80);
  // RedrawStatusLine writes to row ScreenRows, so the new height must be read first.
  RereadScreenSize();
  RedrawStatusLine();
  EXPECT_EQ(vs.Row(30), "zwei drei" + std::string(71, ' '));
  EXPECT_EQ(vs.Attr(30, 6), 0x3E);
  EXPECT_EQ(PreviousStatusLine, "eins" + std::string(76, ' '));
  EXPECT_EQ(CurrentStatusLine,
            "zwei \x01"
            "drei\x01" +
                std::string(71, ' '));
}

TEST_F(StatusLineTest, MonochromeTableAndTextsWiderThanTheScreen) {
  VirtualScreen vs(30, false);
  const std::string wide(100, 'x');
  WriteStatusLine("\x01" + wide);
  EXPECT_EQ(CurrentStatusLine.size(), 101u);  // no padding
  EXPECT_EQ(vs.Row(30), std::string(80, 'x'));
  // The switch is never closed, so entry 1 holds up to the last column.
  EXPECT_EQ(vs.Attr(30, 80), 0x0F);
  WriteStatusLine("");
  EXPECT_EQ(vs.Row(30), std::string(80, ' '));
  // The switch left open by the line before does not carry over; each write starts at entry 0.
  EXPECT_EQ(vs.Attr(30, 1), 0x70);
}

}  // namespace
