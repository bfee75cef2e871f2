#include "lib/too_small.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/colors.h"
#include "lib/message_box.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

bool OnScreen(const VirtualScreen& vs, const std::string& text) {
  for (int r = 1; r <= ScreenRows; ++r)
    if (vs.Row(r).find(text) != std::string::npos) return true;
  return false;
}

class TooSmallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
    SetProgramTitle("VIEW");
    TakeTooSmallNotice();
  }
};

TEST_F(TooSmallTest, EnoughRowsSayNothing) {
  VirtualScreen vs(24, 100, ColorDepth::True24);
  EXPECT_FALSE(TerminalTooSmall(24));
  EXPECT_FALSE(TerminalTooSmall(0));  // a window no height would fit
  EXPECT_EQ(TakeTooSmallNotice(), "");
}

TEST_F(TooSmallTest, TheBoxNamesTheTerminalsSizeAndTheNeed) {
  VirtualScreen vs(12, 100, ColorDepth::True24);
  // Queued ahead of Enter, so the text is looked for while the box is still open.
  vs.Call([&] {
    EXPECT_TRUE(OnScreen(vs, "The terminal is too small (100x12)."));
    EXPECT_TRUE(OnScreen(vs, "VIEW needs at least 80x24."));
  });
  vs.Key(KeyEnter);
  EXPECT_TRUE(TerminalTooSmall(24));
  EXPECT_TRUE(vs.ScriptEmpty());
  EXPECT_EQ(TakeTooSmallNotice(), "");  // the box said it
  EXPECT_EQ(TooSmallText(24), "the terminal is too small (100x12); VIEW needs at least 80x24");
}

// A terminal made tall enough while the box is up: the window opens after
// Ok; one still too short keeps the answer "too small".
TEST_F(TooSmallTest, ATerminalGrownWhileTheBoxIsUpLetsTheWindowOpen) {
  for (const int rows : {25, 20}) {
    VirtualScreen vs(12, 80, ColorDepth::True24);
    vs.Call([&] {
      EXPECT_TRUE(OnScreen(vs, "The terminal is too small (80x12)."));
      vs.ResizeTerminal(rows, 80);
    });
    vs.Key(KeyEnter);
    EXPECT_EQ(TerminalTooSmall(24), rows < 24) << rows;
    EXPECT_EQ(ScreenRows, rows);
  }
}

// A resize that came while the program was busy (not followed yet): the
// decision and its message take the terminal's size of now, so a notice
// never names a size on which the window would have fitted.
TEST_F(TooSmallTest, TheDecisionAndItsMessageTakeTheSameCurrentSize) {
  {
    VirtualScreen vs(8, 80, ColorDepth::True24);
    vs.ResizeTerminal(60, 200);
    EXPECT_FALSE(TerminalTooSmall(21));
    EXPECT_EQ(ScreenRows, 60);
    EXPECT_EQ(TakeTooSmallNotice(), "");
  }
  {
    VirtualScreen vs(25, 80, ColorDepth::True24);
    vs.ResizeTerminal(8, 200);
    EXPECT_TRUE(TerminalTooSmall(21));
    EXPECT_EQ(TakeTooSmallNotice(), "the terminal is too small (200x8); VIEW needs at least 80x21");
  }
  {
    VirtualScreen vs(25, 80, ColorDepth::True24);
    vs.ResizeTerminal(6, 120);
    MessageBox("a box of one line", "", "", "", ColorKindRed);  // needs 10 rows
    EXPECT_EQ(TakeTooSmallNotice(), "the terminal is too small (120x6); VIEW needs at least 80x10");
  }
}

// Where the box does not fit either, the largest need of the run is kept
// for standard error, and taken once.
TEST_F(TooSmallTest, WithoutRoomForTheBoxTheLargestNeedIsKept) {
  // Three rows cannot hold the box, so each need goes to the notice: 21 replaces 4, and 17 is then
  // ignored as smaller.
  VirtualScreen vs(3, 80, ColorDepth::True24);
  EXPECT_TRUE(TerminalTooSmall(4));
  EXPECT_TRUE(TerminalTooSmall(21));
  EXPECT_TRUE(TerminalTooSmall(17));
  EXPECT_EQ(vs.Row(2), std::string(80, ' '));
  EXPECT_EQ(TakeTooSmallNotice(), "the terminal is too small (80x3); VIEW needs at least 80x21");
  EXPECT_EQ(TakeTooSmallNotice(), "");
}

}  // namespace
