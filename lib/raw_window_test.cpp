/*
 * Opens windows on a virtual screen and checks the cells, hot spots and settings that result, for
 * dialog windows and for the plain frame. The fixture prepares shared settings, key table and
 * colour sets, which a test may alter before it opens a window. A dialog window has to be drawn or
 * run before its cells can be read, while the plain frame is on the screen once opened. Rows and
 * columns count from 1, but the string of a row is indexed from 0, so column 24 is index 23.
 */
#include "lib/raw_window.h"

#include <gtest/gtest.h>

#include "lib/colors.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

class RawWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
    GetColorSet(c_);
    GetButtonColorSet(b_);
  }
  // Constructed before SetUp runs, and destroyed after the windows, which are locals of the test
  // bodies.
  VirtualScreen vs_;
  ColorSet c_;
  ButtonColorSet b_;
};

// Inner corners (23, 9)-(57, 14): the frame on columns 22..58, rows 8..15.
TEST_F(RawWindowTest, DialogWindowLook) {
  Dialog win;
  ASSERT_TRUE(OpenRawWindow(23, 9, 57, 14, "Test", win, c_, b_));
  EXPECT_EQ(win.Options(), RawDialogOptions | WindowOption::Explode);
  EXPECT_EQ(win.ExplodeDelay(), 5);
  EXPECT_EQ(win.MoveLimits(), (Rect{1, 2, 80, 25}));
  EXPECT_FALSE(win.IsShown());  // drawn when it is processed
  win.DrawWindow();

  // These four corners join double horizontal lines to single vertical ones.
  EXPECT_EQ(vs_.Char(8, 22), 0xD5);
  EXPECT_EQ(vs_.Char(8, 58), 0xB8);
  EXPECT_EQ(vs_.Char(15, 22), 0xD4);
  EXPECT_EQ(vs_.Char(15, 58), 0xBE);
  EXPECT_EQ(vs_.Char(8, 30), 0xCD);
  EXPECT_EQ(vs_.Char(15, 30), 0xCD);
  EXPECT_EQ(vs_.Char(10, 22), 0xB3);
  EXPECT_EQ(vs_.Char(10, 58), 0xB3);
  EXPECT_EQ(vs_.Attr(10, 22), 0x3F);
  EXPECT_EQ(vs_.Attr(10, 40), 0x30);  // pair 0 inside

  // The frame is 37 columns wide; the 4 of the title leave 33, of which 16 go to the left, so the
  // text starts at column 22 + 16 = 38.
  EXPECT_EQ(vs_.Row(8).substr(37, 4), "Test");  // centred in the top line
  EXPECT_EQ(vs_.Attr(8, 38), 0x3E);
  EXPECT_EQ(vs_.Row(8).substr(23, 3), "[\xFE]");
  EXPECT_EQ(vs_.Attr(8, 24), 0x3F);
  EXPECT_EQ(vs_.Attr(8, 25), 0x3E);

  // The shadow: two columns right of the frame, one row below it.
  for (int row = 9; row <= 16; ++row) {
    EXPECT_EQ(vs_.Attr(row, 59), 0x08) << row;
    EXPECT_EQ(vs_.Attr(row, 60), 0x08) << row;
  }
  // The lower shadow starts two columns in from the frame's left edge, at 22 + 2 = 24; column 23
  // keeps the screen's attribute.
  EXPECT_EQ(vs_.Attr(16, 24), 0x08);
  EXPECT_EQ(vs_.Attr(16, 23), 0x07);
  EXPECT_EQ(vs_.Attr(8, 59), 0x07);

  EXPECT_EQ(win.HotSpotAt(8, 24), RawCloseSpot);
  EXPECT_EQ(win.HotSpotAt(8, 26), RawCloseSpot);
  // The move spot covers the whole line but was added second, so it answers only from the column
  // after the close box.
  EXPECT_EQ(win.HotSpotAt(8, 27), RawMoveSpot);
  EXPECT_EQ(win.HotSpotAt(8, 58), RawMoveSpot);
  EXPECT_EQ(win.HotSpotAt(9, 30), 0);
}

TEST_F(RawWindowTest, EmptyTitleShowsNoHeaderText) {
  Dialog win;
  ASSERT_TRUE(OpenRawWindow(23, 9, 57, 14, "", win, c_, b_));
  win.DrawWindow();
  for (int col = 27; col <= 57; ++col) EXPECT_EQ(vs_.Char(8, col), 0xCD) << col;
}

TEST_F(RawWindowTest, EachWindowKeepsItsOwnColours) {
  Dialog first, second;
  ASSERT_TRUE(OpenRawWindow(5, 5, 20, 8, "", first, c_, b_));
  c_[0] = ColorPair{0x4E, 0x0F};
  b_[1] = ColorPair{0x11, 0x11};
  ASSERT_TRUE(OpenRawWindow(40, 5, 60, 8, "", second, c_, b_));
  // Both windows are drawn after this last change, so one that still referred to c_ would show
  // 0x12.
  c_[0] = ColorPair{0x12, 0x12};
  first.DrawWindow();
  second.DrawWindow();
  EXPECT_EQ(vs_.Attr(6, 10), 0x30);
  EXPECT_EQ(vs_.Attr(6, 50), 0x4E);
  EXPECT_EQ(first.ButtonColors()[1].colour, 0x28);
  EXPECT_EQ(second.ButtonColors()[1].colour, 0x11);
}

TEST_F(RawWindowTest, AWindowThatDoesNotFitIsNotOpened) {
  Dialog win;
  const std::string before = vs_.Row(1);
  // The right corner, 90, lies beyond the 80 columns of the screen.
  EXPECT_FALSE(OpenRawWindow(1, 1, 90, 5, "Zu breit", win, c_, b_));
  EXPECT_FALSE(win.IsInit());
  EXPECT_EQ(vs_.Row(1), before);
}

TEST_F(RawWindowTest, DraggedByTheTopLineTheWindowStaysOutOfRowOne) {
  Dialog win;
  CommandSet cmds;
  ASSERT_TRUE(OpenRawDialog(23, 9, 57, 14, "", win, cmds, c_, b_));
  // The drag goes 7 rows up and 10 columns left: the left edge moves from 22 to 12, while the top
  // would go from 8 to 1 and is held at 2 by the move limits.
  vs_.Drag(8, 40, 1, 30);
  RunWindow(win);
  EXPECT_EQ(HotSpotAtMouse(win), RawMoveSpot);
  EXPECT_EQ(win.Outer().top, 2);
  EXPECT_EQ(win.Outer().left, 12);
}

TEST_F(RawWindowTest, DialogGetsItsOwnCommandSetAndMouseCursor) {
  Dialog win;
  CommandSet cmds;
  ASSERT_TRUE(OpenRawDialog(23, 9, 57, 14, "", win, cmds, c_, b_));
  EXPECT_TRUE(win.Commands() == cmds);
  // The attribute fills the high byte and the character the low one: 0x4F << 8 | 0x04 gives
  // 0x4F04.
  EXPECT_EQ(cmds.PointerShape(PointerKind::Normal), 0x4F04);
  EXPECT_EQ(cmds.PointerShape(PointerKind::Move), 0x4F12);
  EXPECT_EQ(cmds.PointerShape(PointerKind::Resize), 0x4FF1);
  EXPECT_EQ(cmds.Options(), 2);
  EXPECT_EQ(MousePointerShape(), 0x4F04);
}

TEST(RawWindowMono, MouseCursorTakesTheMonoAttribute) {
  VirtualScreen vs(25, false);
  ColorSet c;
  GetColorSet(c);
  CommandSet cmds;
  CreateCommandSet(DialogKeyTable(), 0, cmds);
  SetMouseCursorColors(cmds, c);
  EXPECT_EQ(cmds.PointerShape(PointerKind::Normal), 0x0704);

  // Without a mouse SetMouseCursorColors returns at once, so the new command set keeps its default
  // pointer and options.
  MousePresent = false;
  CommandSet none;
  CreateCommandSet(DialogKeyTable(), 0, none);
  SetMouseCursorColors(none, c);
  EXPECT_EQ(none.PointerShape(PointerKind::Normal), DefaultNormalPointer);
  EXPECT_EQ(none.Options(), 0);
}

TEST_F(RawWindowTest, PlainFrameIsDrawnAtOnceInDoubleLines) {
  Window win;
  OpenRawFrame(win, 30, 10, 50, 14, "Info", c_);
  ASSERT_TRUE(win.IsInit());
  EXPECT_TRUE(win.IsShown());
  EXPECT_EQ(win.Options(), RawFrameOptions | WindowOption::Explode);
  // OpenRawFrame takes outer corners, so the inner area is one cell smaller on each side.
  EXPECT_EQ(win.Inner(), (Rect{31, 11, 49, 13}));
  EXPECT_EQ(vs_.Char(10, 30), 0xC9);
  EXPECT_EQ(vs_.Char(14, 30), 0xC8);
  EXPECT_EQ(vs_.Char(10, 50), 0xBB);
  EXPECT_EQ(vs_.Char(14, 50), 0xBC);
  EXPECT_EQ(vs_.Char(12, 30), 0xBA);
  EXPECT_EQ(vs_.Char(14, 40), 0xCD);
  EXPECT_EQ(vs_.Row(10).substr(36, 6),
            "\xCD"
            "Info\xCD");
  EXPECT_EQ(vs_.Attr(15, 40), 0x08);    // shadow
  EXPECT_EQ(win.HotSpotAt(10, 32), 0);  // no close box

  DisposeWindow(win);
  EXPECT_EQ(vs_.Char(10, 30), ' ');
  EXPECT_EQ(vs_.Attr(15, 40), 0x07);
}

TEST_F(RawWindowTest, PlainFrameFailureBeepsAndSaysSo) {
  Window win;
  // Emptied first, so that a bell found below comes from this call.
  vs_.ClearOutput();
  OpenRawFrame(win, 0, 0, 50, 5, "", c_);
  EXPECT_FALSE(win.IsInit());
  EXPECT_NE(vs_.Output().find('\a'), std::string::npos);
  EXPECT_EQ(vs_.Row(1).substr(0, 33), Cp437("Fehler beim Öffnen von RawWindow!"));
}

}  // namespace
