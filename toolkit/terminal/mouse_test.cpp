/*
 * Runs the mouse services against a scripted terminal: a VirtualScreen queues presses, releases,
 * motion and raw bytes, and NextKey turns them into pseudo-keys in script order. MouseRow and
 * MouseColumn belong to the key read last, so each test checks them before it reads on.
 * VirtualInputExhausted shows that the script held no further key.
 */
#include "toolkit/terminal/mouse.h"

#include <gtest/gtest.h>

#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

TEST(Mouse, ClickGivesThePseudoKeyAtItsPosition) {
  VirtualScreen vs;
  vs.Click(5, 10);
  vs.Click(6, 11, VirtualScreen::Right);
  vs.Key(KeyEnter);
  EXPECT_EQ(NextKey(), MouseLeftKey);
  EXPECT_EQ(MouseRow, 5);
  EXPECT_EQ(MouseColumn, 10);
  EXPECT_EQ(NextKey(), MouseRightKey);
  EXPECT_EQ(MouseRow, 6);
  EXPECT_EQ(NextKey(), KeyEnter);
}

TEST(Mouse, BothButtonsAndTheWheel) {
  VirtualScreen vs;
  vs.Press(2, 2, VirtualScreen::Left);
  vs.Press(2, 2, VirtualScreen::Right);
  vs.Release(2, 2, VirtualScreen::Right);
  vs.Release(2, 2, VirtualScreen::Left);
  vs.Wheel(3, 3, false);
  EXPECT_EQ(NextKey(), MouseLeftKey);
  EXPECT_EQ(NextKey(), MouseBothKey);
  // One notch of the wheel comes as three cursor keys. The releases before it give no key.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(NextKey(), KeyDown);
  EXPECT_THROW(NextKey(), VirtualInputExhausted);
}

TEST(Mouse, SgrReportsTakeTheColumnsOfAWideTerminal) {
  VirtualScreen vs(25, 100, ColorDepth::True24);
  vs.Key(KeyEnter);
  NextKey();  // presents: the grid is as wide as the terminal
  vs.Bytes("\x1b[<0;95;4M\x1b[<0;95;4m");
  vs.Bytes("\x1b[<0;105;4M");  // right of the grid: ignored
  vs.Key(KeyTab);
  EXPECT_EQ(NextKey(), MouseLeftKey);
  EXPECT_EQ(MouseColumn, 95);
  EXPECT_EQ(MouseRow, 4);
  EXPECT_EQ(NextKey(), KeyTab);
}

TEST(Mouse, HeldButtonRepeatsAfterTheFirstDelay) {
  VirtualScreen vs;
  vs.Press(1, 1);
  // The first repeat comes after 440 ms and the others every 55 ms, at 495, 550 and 605. The last
  // falls at the very end of the hold and still counts, which makes 4.
  vs.Hold(440 + 3 * 55);
  vs.Release(1, 1);
  EXPECT_EQ(NextKey(), MouseLeftKey);
  int repeats = 0;
  while (MouseButtonDown()) {
    if (KeyReady() && NextKey() == MouseRepeatKey) ++repeats;
  }
  EXPECT_EQ(repeats, 4);
}

TEST(Mouse, DragMovesWithTheButtonAndEndsOnRelease) {
  VirtualScreen vs;
  vs.Drag(3, 10, 3, 13);
  vs.Key(KeyEsc);
  EXPECT_EQ(NextKey(), MouseLeftKey);
  EXPECT_EQ(MouseColumn, 10);
  int lastColumn = 0, motions = 0;
  while (MouseButtonDown()) {
    if (NextKey() == MouseEventKey) {
      ++motions;
      lastColumn = MouseColumn;
    }
  }
  EXPECT_EQ(lastColumn, 13);
  // The release of a drag gives a MouseEventKey too and may be counted here, so the exact number
  // is left open.
  EXPECT_GE(motions, 1);
  EXPECT_EQ(NextKey(), KeyEsc);
}

TEST(Mouse, DragLoopWaitingOnNextKeyWakesAtTheRelease) {
  VirtualScreen vs;
  vs.Drag(3, 10, 4, 10);
  EXPECT_EQ(NextKey(), MouseLeftKey);
  EXPECT_EQ(NextKey(), MouseEventKey);
  EXPECT_EQ(MouseRow, 4);
  EXPECT_EQ(NextKey(), MouseEventKey);  // the release ended the drag
  EXPECT_FALSE(MouseButtonDown());
}

TEST(Mouse, WaitMouseReleaseAndFlush) {
  VirtualScreen vs;
  vs.Press(7, 7);
  vs.Release(8, 9);
  vs.Click(1, 1);
  vs.Key(KeyEnter);
  EXPECT_EQ(NextKey(), MouseLeftKey);
  // Takes the release of the first press, and the position moves to where the button came up.
  WaitMouseRelease();
  EXPECT_EQ(MouseRow, 8);
  EXPECT_EQ(MouseColumn, 9);
  // Polls until the second click has been read from the script; flushed earlier, it would not be
  // queued yet and would arrive afterwards.
  while (!KeyReady()) {
  }
  FlushMouseEvents();  // the second click is dropped, the key stays
  EXPECT_EQ(NextKey(), KeyEnter);
}

}  // namespace
