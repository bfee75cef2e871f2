#include "toolkit/windows/screen_layout.h"

#include <gtest/gtest.h>

#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/window.h"

namespace {

ColorSet Colours() {
  ColorSet c;
  for (auto& p : c.pairs) p = ColorPair{0x07, 0x07};
  c[0] = {0x70, 0x70};
  c[4] = {0x08, 0x07};
  return c;
}

constexpr std::uint8_t Backdrop = 'b';
constexpr std::uint8_t BottomLeft = 0xD4, Bottom = 0xCD, Side = 0xB3, BarBack = 177;

void DrawBackdrop() {
  for (int r = 1; r <= ScreenRows; ++r) PutChars(Backdrop, ScreenColumns, r, 1, 0x1E);
}

// What a program's main window is: every row but the last (a key bar's),
// anchored there, with frame scroll bars and the move limits above the bar.
void OpenMainWindow(Window& w) {
  ASSERT_TRUE(w.Init(Rect{2, 2, 79, ScreenRows - 2}, Colours(), 0x0003));
  w.AnchorToScreenBottom(2);
  w.SetMoveLimits(Rect{1, 2, 80, ScreenRows - 1});
  w.AddVerticalScrollBar(w.Width() + 1, 1, w.Height(), 18, 177);
  w.AddHorizontalScrollBar(w.Height() + 1, 20, w.Width(), 29, 177);
  w.DrawWindow();
}

// The terminal changes size while the program waits for a key.
void Resize(VirtualScreen& vs, int rows) {
  vs.ResizeTerminal(rows, 80);
  vs.Key(KeyEnter);
  NextKey();
}

TEST(ScreenLayout, TheBackdropAndAnAnchoredWindowFollowTheHeight) {
  VirtualScreen vs(25);
  const BackdropLayer backdrop(DrawBackdrop);
  DrawBackdrop();
  Window w;
  OpenMainWindow(w);
  for (int rows : {30, 12, 25, 43}) {
    SCOPED_TRACE(rows);
    Resize(vs, rows);
    EXPECT_EQ(ScreenRows, rows);
    EXPECT_EQ(w.Inner(), (Rect{2, 2, 79, rows - 2}));
    EXPECT_EQ(vs.Char(rows, 1), Backdrop);  // the last row, under no window
    EXPECT_EQ(vs.Char(rows - 1, 1), BottomLeft);
    EXPECT_EQ(vs.Char(rows - 1, 20), Bottom);
    EXPECT_EQ(vs.Char(rows - 1, 21), ScrollArrowChar(0));  // the bar on the new bottom line
    EXPECT_EQ(vs.Char(rows - 2, 80), ScrollArrowChar(3));
    EXPECT_EQ(vs.Char(rows - 2, 1), Side);
    EXPECT_EQ(w.MoveLimits().bottom, rows - 1);
  }
}

TEST(ScreenLayout, AScreenTooShortCutsTheWindowAndAllComesBackWhenItGrows) {
  VirtualScreen vs(25);
  const BackdropLayer backdrop(DrawBackdrop);
  DrawBackdrop();
  Window w;
  OpenMainWindow(w);
  Resize(vs, 2);
  EXPECT_EQ(w.Inner(), (Rect{2, 2, 79, 2}));  // one inner row; the grid cuts the frame
  EXPECT_EQ(vs.Char(2, 1), Side);
  Resize(vs, 25);
  EXPECT_EQ(w.Inner(), (Rect{2, 2, 79, 23}));
  EXPECT_EQ(vs.Char(24, 1), BottomLeft);
  EXPECT_EQ(vs.Char(23, 80), ScrollArrowChar(3));
  EXPECT_EQ(vs.Char(25, 1), Backdrop);
}

// A dialog keeps its place, cut by a shorter screen; closing it leaves what
// the new layout has under it, not what the old one had.
TEST(ScreenLayout, ADialogKeepsItsPlaceAndLeavesTheNewScreenWhenItCloses) {
  VirtualScreen vs(25);
  const BackdropLayer backdrop(DrawBackdrop);
  DrawBackdrop();
  Window main;
  OpenMainWindow(main);
  Window dialog;
  ASSERT_TRUE(dialog.Init(Rect{20, 10, 60, 20}, Colours(), 0x0003));
  dialog.AddShadow();
  dialog.SetMoveLimits(Rect{1, 2, 80, ScreenRows});
  dialog.DrawWindow();

  Resize(vs, 16);
  EXPECT_EQ(dialog.Inner(), (Rect{20, 10, 60, 20}));
  EXPECT_EQ(vs.Char(9, 19), 0xD5);
  EXPECT_EQ(vs.Char(16, 19), Side);
  EXPECT_TRUE(dialog.IsCurrentWindow());
  EXPECT_EQ(dialog.MoveLimits().bottom, 16);
  dialog.EraseWindow();
  EXPECT_EQ(vs.Char(12, 30), ' ');      // the main window's inside
  EXPECT_EQ(vs.Char(15, 30), BarBack);  // its bottom frame line, now under the dialog
  EXPECT_EQ(vs.Char(16, 30), Backdrop);

  dialog.DrawWindow();
  Resize(vs, 30);
  EXPECT_EQ(vs.Char(21, 19), BottomLeft);  // all of the dialog again
  EXPECT_EQ(vs.Attr(22, 30), 0x08);        // and its shadow
  dialog.EraseWindow();
  EXPECT_EQ(vs.Char(21, 30), ' ');
  EXPECT_EQ(vs.Char(29, 30), BarBack);
  EXPECT_EQ(vs.Char(30, 30), Backdrop);
}

TEST(ScreenLayout, AWindowNotShownTakesTheNewHeightWhenItIsShown) {
  VirtualScreen vs(25);
  Window w;
  OpenMainWindow(w);
  w.EraseWindow();
  Resize(vs, 30);
  EXPECT_FALSE(w.IsShown());
  EXPECT_NE(vs.Char(29, 1), BottomLeft);
  w.DrawWindow();
  EXPECT_EQ(w.Inner(), (Rect{2, 2, 79, 28}));
  EXPECT_EQ(w.MoveLimits().bottom, 29);
  EXPECT_EQ(vs.Char(29, 1), BottomLeft);
}

TEST(ScreenLayout, ALayerGoneIsNotDrawnAgain) {
  VirtualScreen vs(25);
  int drawn = 0;
  {
    const BackdropLayer layer([&drawn] { ++drawn; });
  }
  const BackdropLayer other([] {});
  Resize(vs, 30);
  EXPECT_EQ(drawn, 0);
}

// On a wider screen the 80 columns the programs place their windows on
// stand centred; a window anchored to the width spans the screen, and both
// follow a change of width as of height.
TEST(ScreenLayout, WindowsStandCentredOrSpanTheWidthAndFollowIt) {
  VirtualScreen vs(25, 200, ColorDepth::True24);
  const BackdropLayer backdrop(DrawBackdrop);
  DrawBackdrop();
  Window main;
  ASSERT_TRUE(main.Init(Rect{2, 2, 79, ScreenRows - 2}, Colours(), 0x0003));
  main.AnchorToScreenBottom(2);
  main.SetMoveLimits(Rect{1, 2, 80, ScreenRows - 1});
  main.AnchorToScreenWidth();
  main.AddVerticalScrollBar(main.Width() + 1, 1, main.Height(), 18, 177);
  main.DrawWindow();
  EXPECT_EQ(main.Inner(), (Rect{2, 2, 199, 23}));
  EXPECT_EQ(main.MoveLimits(), (Rect{1, 2, 200, 24}));
  EXPECT_EQ(vs.Char(23, 200), ScrollArrowChar(3));
  Window dialog;
  ASSERT_TRUE(dialog.Init(Rect{21, 8, 60, 12}, Colours(), 0x0003));
  dialog.SetMoveLimits(Rect{1, 2, 80, 25});
  dialog.DrawWindow();
  EXPECT_EQ(dialog.Inner(), (Rect{81, 8, 120, 12}));  // (200 - 80) / 2 further right
  EXPECT_EQ(dialog.MoveLimits(), (Rect{61, 2, 140, 25}));
  vs.ResizeTerminal(30, 120);
  vs.Key(KeyEnter);
  NextKey();
  EXPECT_EQ(ScreenColumns, 120);
  EXPECT_EQ(main.Inner(), (Rect{2, 2, 119, 28}));
  EXPECT_EQ(vs.Char(28, 120), ScrollArrowChar(3));
  EXPECT_EQ(dialog.Inner(), (Rect{81, 8, 120, 12}));  // an open dialog keeps its place
  EXPECT_EQ(vs.Char(30, 120), Backdrop);
  dialog.DisposeWindow();
  EXPECT_EQ(vs.Char(10, 100), ' ');  // the main window's inside, at the new width
}

}  // namespace
