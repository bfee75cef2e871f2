/*
 * Tests windows on a virtual screen of text cells. The fixture first fills the screen with a known
 * character and attribute, so a cell that a window left alone, or gave back, can be told from one
 * it drew. A window test then calls Init with the inner rectangle and colours, adds headers,
 * shadow, bars or limits, draws, and reads cells back. Rows and columns count from 1; rectangles
 * are left, top, right, bottom, but lookups take the row first.
 */
#include "toolkit/windows/window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

// The tests tell parts apart by their pair: 0 is the inside, 2 the frame, 3 the title, 4 the
// shadow, 12 the scroll bar track, 13 its slider, 14 its arrows. The colour byte comes first, the
// monochrome byte second.
ColorSet TestColours() {
  ColorSet c;
  for (auto& p : c.pairs) p = ColorPair{0x07, 0x07};
  c[0] = {0x70, 0x70};
  c[2] = {0x7F, 0x70};
  c[3] = {0x7E, 0x70};
  c[4] = {0x08, 0x07};
  c[12] = {0x13, 0x07};
  c[13] = {0x1F, 0x0F};
  c[14] = {0x30, 0x70};
  return c;
}

std::vector<Cell> Snapshot() {
  std::vector<Cell> cells;
  for (int r = 1; r <= ScreenRows; ++r)
    for (int c = 1; c <= ScreenColumns; ++c) cells.push_back(GetCell(r, c));
  return cells;
}

void FillScreen() {
  for (int r = 1; r <= ScreenRows; ++r) PutChars('x', ScreenColumns, r, 1, 0x1E);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { FillScreen(); }
  // Windows local to a test body are destroyed before this member, so one still shown at the end
  // has a screen to restore.
  VirtualScreen vs_;
  // Inner 11..30 x 6..10: frame columns 10 and 31, rows 5 and 11.
  Rect inner_{11, 6, 30, 10};
};

TEST_F(WindowTest, FrameHeadersAndCloseBoxStandInTheirCells) {
  Window w;
  ASSERT_TRUE(w.Init(inner_, TestColours(), 0x000B));
  const ColorSet& c = w.Colors();
  EXPECT_EQ(w.AddHeader("[ ]", HeaderPos::TopLeft, 2, c[2]), 0);
  // Offset 3 from frame column 10 is column 13, the blank inside "[ ]" at columns 12..14. The
  // header added later is drawn over the earlier one.
  EXPECT_EQ(w.AddHeader("\xFE", HeaderPos::TopLeft, 3, c[3]), 1);
  EXPECT_EQ(w.AddTitle(" T "), 2);
  EXPECT_EQ(w.AddHeader(" Line: 1 ", HeaderPos::BottomLeft, 2, ColorPair{0x4E, 0x0F}), 3);
  w.DrawWindow();
  const struct {
    int row, col;
    std::uint8_t ch, attr;
  } cells[] = {
      {5, 10, 0xD5, 0x7F}, {5, 31, 0xB8, 0x7F},  {11, 10, 0xD4, 0x7F}, {11, 31, 0xBE, 0x7F},
      {5, 11, 0xCD, 0x7F}, {11, 30, 0xCD, 0x7F}, {6, 10, 0xB3, 0x7F},  {10, 31, 0xB3, 0x7F},
      {5, 12, '[', 0x7F},  {5, 13, 0xFE, 0x7E},  {5, 14, ']', 0x7F},   {5, 19, ' ', 0x7E},
      {5, 20, 'T', 0x7E},  {5, 22, 0xCD, 0x7F},  {11, 12, ' ', 0x4E},  {11, 13, 'L', 0x4E},
      {6, 11, ' ', 0x70},  {10, 30, ' ', 0x70},
  };
  for (const auto& e : cells) {
    EXPECT_EQ(vs_.Char(e.row, e.col), e.ch) << e.row << "," << e.col;
    EXPECT_EQ(vs_.Attr(e.row, e.col), e.attr) << e.row << "," << e.col;
  }
  EXPECT_EQ(w.HeaderAt(5, 20), 2);
  EXPECT_EQ(w.HeaderAt(5, 24), -1);
  // A shorter text leaves the frame line behind it.
  w.SetHeaderText(3, " L ");
  // The string counts from 0, so index 9 is column 10 and 22 characters span the frame. The old
  // text filled columns 12..20, the new one 12..14, so 15..20 must show the line again.
  EXPECT_EQ(vs_.Row(11).substr(9, 22), "\xD4\xCD L " + std::string(16, '\xCD') + "\xBE");
  w.SetHeaderAttr(2, ColorPair{0x4E, 0x0F});
  EXPECT_EQ(vs_.Attr(5, 20), 0x4E);
}

// The frame spans columns 10..15, which leaves four cells inside its top line, 11..14. The title
// is cut to them, and "xyz", set flush with the corner at 15, loses its z and covers the title's
// last two cells.
TEST_F(WindowTest, HeadersNeverCoverTheCorners) {
  Window w;
  ASSERT_TRUE(w.Init(Rect{11, 6, 14, 7}, TestColours(), 3));
  w.AddTitle("a long title");
  w.AddHeader("xyz", HeaderPos::TopRight, 0, ColorPair{0x4E, 0x4E});
  w.DrawWindow();
  EXPECT_EQ(vs_.Char(5, 10), 0xD5);
  EXPECT_EQ(vs_.Char(5, 15), 0xB8);
  EXPECT_EQ(vs_.Row(5).substr(10, 4), "a xy");  // both cut to the line's inside
}

// The shadow lies one row down and two columns to the right: columns 32..33 on rows 6..12, and row
// 12 from column 12. The four 0x1E checks are cells just outside that shape.
TEST_F(WindowTest, ShadowDarkensWhatIsUnderItAndKeepsTheCharacters) {
  Window w;
  ASSERT_TRUE(w.Init(inner_, TestColours(), 0x000B));
  w.AddShadow();
  w.DrawWindow();
  w.DrawWindow();  // drawing again does not darken twice
  for (int r = 6; r <= 12; ++r)
    for (int c = 32; c <= 33; ++c) {
      EXPECT_EQ(vs_.Char(r, c), 'x');
      EXPECT_EQ(vs_.Attr(r, c), 0x08) << r << "," << c;
    }
  for (int c = 12; c <= 31; ++c) EXPECT_EQ(vs_.Attr(12, c), 0x08) << c;
  EXPECT_EQ(vs_.Attr(12, 10), 0x1E);
  EXPECT_EQ(vs_.Attr(12, 11), 0x1E);
  EXPECT_EQ(vs_.Attr(5, 32), 0x1E);
  EXPECT_EQ(vs_.Attr(12, 34), 0x1E);
}

TEST_F(WindowTest, TheShadowIsCutAtTheScreenEdge) {
  Window w;
  ASSERT_TRUE(w.Init(Rect{2, 2, 79, 24}, TestColours(), 0x0103));
  w.AddShadow();
  w.DrawWindow();
  EXPECT_EQ(vs_.Char(25, 80), 0xBE);
  w.DisposeWindow();
  EXPECT_EQ(vs_.Char(25, 80), 'x');
}

// b overlaps a, so the cells b saved include some of a's. The windows are therefore taken down in
// the reverse order of drawing, and a becomes current again.
TEST_F(WindowTest, EraseAndDisposeRestoreTheScreen) {
  const std::vector<Cell> before = Snapshot();
  Window a, b;
  ASSERT_TRUE(a.Init(inner_, TestColours(), 0x000B));
  a.AddShadow();
  a.DrawWindow();
  ASSERT_TRUE(b.Init(Rect{20, 8, 40, 14}, TestColours(), 3));
  b.AddShadow();
  b.DrawWindow();
  EXPECT_TRUE(b.IsCurrentWindow());
  EXPECT_FALSE(a.IsCurrentWindow());
  b.DisposeWindow();
  EXPECT_TRUE(a.IsCurrentWindow());
  EXPECT_FALSE(b.IsInit());
  a.EraseWindow();
  EXPECT_EQ(Snapshot(), before);
  // A window that goes out of scope while shown gives its screen back too.
  {
    Window c;
    ASSERT_TRUE(c.Init(inner_, TestColours(), 3));
    c.DrawWindow();
  }
  EXPECT_EQ(Snapshot(), before);
}

// The frame lies one cell outside the inner rectangle and has to fit as well, so an inner top of 1
// puts it on row 0. A refused Init leaves the object usable for another try.
TEST_F(WindowTest, AWindowThatDoesNotFitCannotBeCreated) {
  Window w;
  EXPECT_FALSE(w.Init(Rect{15, 1, 66, 23}, TestColours(), 0x000B));  // frame on row 0
  EXPECT_EQ(InitStatus(), InitBadWindow);
  EXPECT_FALSE(w.Init(Rect{2, 2, 80, 10}, TestColours(), 3));  // frame on column 81
  EXPECT_FALSE(w.Init(Rect{5, 5, 4, 6}, TestColours(), 3));    // empty
  EXPECT_TRUE(w.Init(Rect{15, 2, 66, 23}, TestColours(), 0x000B));
  EXPECT_EQ(InitStatus(), InitOk);
  EXPECT_TRUE(w.Init(Rect{1, 1, 80, 1}, TestColours(), 0));  // frameless on the top row
  EXPECT_FALSE(w.IsFramed());
}

// The exact comparisons need a ClockMs that advances by the pauses alone, not by the time that
// drawing takes. Shrinking has to pause as long as growing did.
TEST_F(WindowTest, GrowingEffectPausesPerStageAndCanBeSwitchedOff) {
  Window w;
  ASSERT_TRUE(w.Init(inner_, TestColours(), 0x000B));
  w.SetExplodeDelay(5);
  std::int64_t t0 = ClockMs();
  w.DrawWindow();
  const std::int64_t grow = ClockMs() - t0;
  EXPECT_GT(grow, 0);
  EXPECT_EQ(grow % 5, 0);
  t0 = ClockMs();
  w.DrawWindow();  // already shown: no effect
  EXPECT_EQ(ClockMs(), t0);
  w.EraseWindow();
  EXPECT_EQ(ClockMs() - t0, grow);  // shrinking takes as many stages
  w.SetExplodeDelay(0);
  EXPECT_FALSE(w.HasOption(WindowOption::Explode));
  t0 = ClockMs();
  w.DrawWindow();
  w.EraseWindow();
  EXPECT_EQ(ClockMs(), t0);
}

TEST_F(WindowTest, MovingStaysWithinTheLimitsAndOnTheScreen) {
  const std::vector<Cell> before = Snapshot();
  Window w;
  ASSERT_TRUE(w.Init(inner_, TestColours(), 0x000B));
  w.AddShadow();
  w.SetMoveLimits(Rect{1, 2, 80, 25});
  w.DrawWindow();
  // MoveTo names the inner top left cell, while the limits hold the frame: with limits from row 2,
  // the inner top cannot go above 3.
  EXPECT_TRUE(w.MoveTo(41, 11));
  EXPECT_EQ(w.Inner(), (Rect{41, 11, 60, 15}));
  EXPECT_EQ(vs_.Char(10, 40), 0xD5);
  EXPECT_EQ(vs_.Char(5, 10), 'x');  // the old place is given back
  w.MoveTo(41, 1);                  // the frame may not enter row 1
  EXPECT_EQ(w.Top(), 3);
  w.MoveTo(-5, 100);  // nor leave the screen
  EXPECT_EQ(w.Outer(), (Rect{1, 19, 22, 25}));
  w.SetMoveLimits(Rect{-10, -10, 200, 200});  // limits are cut to the screen
  w.MoveTo(70, 2);
  EXPECT_EQ(w.Outer().right, 80);
  EXPECT_EQ(w.Outer().top, 1);
  w.DisposeWindow();
  EXPECT_EQ(Snapshot(), before);
}

// A window as tall as the screen but its last row, limited to rows 2..24
// (VIEW's browser window above its key bar): it cannot move, and neither its
// frame nor its shadow reaches row 25.
TEST_F(WindowTest, AWindowTallerThanItsLimitsStaysAndKeepsItsShadowInside) {
  auto lastRowUntouched = [&] {
    for (int c = 1; c <= 80; ++c)
      if (vs_.Char(25, c) != 'x' || vs_.Attr(25, c) != 0x1E) return false;
    return true;
  };
  Window w;
  ASSERT_TRUE(w.Init(Rect{2, 2, 79, 23}, TestColours(), 0x0103));
  w.AddShadow();
  w.SetMoveLimits(Rect{1, 2, 80, 24});
  w.DrawWindow();
  // The frame is 80 x 24 cells and the limits allow 80 x 23, so no target finds room to move in
  // either direction.
  for (const auto& [left, top] : {std::pair{2, 7}, {2, 30}, {12, 2}, {-3, 1}, {12, 12}}) {
    EXPECT_FALSE(w.MoveTo(left, top)) << left << "," << top;
    EXPECT_EQ(w.Outer(), (Rect{1, 1, 80, 24}));
  }
  EXPECT_TRUE(lastRowUntouched());

  // Narrower, it still moves sideways within the limits, never down.
  ASSERT_TRUE(w.Init(Rect{2, 2, 39, 23}, TestColours(), 0x0103));
  w.AddShadow();
  w.SetMoveLimits(Rect{1, 2, 80, 24});
  w.DrawWindow();
  EXPECT_TRUE(w.MoveTo(12, 6));
  EXPECT_EQ(w.Outer(), (Rect{11, 1, 50, 24}));
  EXPECT_TRUE(w.MoveTo(70, 6));
  EXPECT_EQ(w.Outer(), (Rect{41, 1, 80, 24}));
  EXPECT_EQ(vs_.Attr(24, 10), 0x1E);  // the old place is given back
  EXPECT_TRUE(lastRowUntouched());
  w.DisposeWindow();
}

TEST_F(WindowTest, ScrollBarsShowTheirValues) {
  Window w;
  ASSERT_TRUE(w.Init(inner_, TestColours(), 0x000B));
  // Vertical on the right frame line rows 1..5, horizontal on the bottom
  // line from column 5 to the column before the right corner.
  w.AddVerticalScrollBar(21, 1, 5, 0x12, 0xB1);
  // Positions are relative to the inner area: column 21 is 10 + 21 = 31, the right frame line, and
  // row 6 is 5 + 6 = 11, the bottom one.
  w.AddHorizontalScrollBar(6, 5, 20, 0x1D, 0xB1);
  w.SetScrollRanges(0, 999, 0, 100);
  w.DrawWindow();
  EXPECT_EQ(vs_.Char(6, 31), 0x18);
  EXPECT_EQ(vs_.Attr(6, 31), 0x30);
  EXPECT_EQ(vs_.Char(7, 31), 0x12);  // value 0: first track cell
  EXPECT_EQ(vs_.Attr(7, 31), 0x1F);
  EXPECT_EQ(vs_.Char(8, 31), 0xB1);
  EXPECT_EQ(vs_.Attr(8, 31), 0x13);
  EXPECT_EQ(vs_.Char(10, 31), 0x19);
  w.SetScrollValues(999, 100);
  EXPECT_EQ(vs_.Char(9, 31), 0x12);  // the last track cell
  EXPECT_EQ(vs_.Char(7, 31), 0xB1);
  EXPECT_EQ(vs_.Char(11, 15), 0x1B);
  EXPECT_EQ(vs_.Char(11, 29), 0x1D);
  EXPECT_EQ(vs_.Char(11, 30), 0x1A);
  SetScrollArrowChars(0x11, 0x10, 0x1E, 0x1F);
  w.DrawScrollBars();
  EXPECT_EQ(vs_.Char(6, 31), 0x1E);
  EXPECT_EQ(vs_.Char(11, 30), 0x10);
  // The arrow characters are not set on a window, so they would outlast this test and change what
  // others expect.
  ResetScrollArrowChars();
}

TEST(ScrollBar, TrackCellsAndValuesMapBothWays) {
  ScrollBar b(true, 1, 1, 12, 0x12, 0xB1);  // 10 track cells
  b.SetRange(0, 1000);
  // The value taken from a track cell must map back to that cell, so a slider dropped there does
  // not jump.
  for (int cell = 0; cell < 10; ++cell) {
    const std::int64_t v = b.ValueAt(2 + cell, 1);
    b.SetValue(v);
    EXPECT_EQ(b.SliderCell(), cell);
  }
  EXPECT_EQ(b.ValueAt(2, 1), 0);
  EXPECT_EQ(b.ValueAt(11, 1), 1000);
  EXPECT_EQ(b.ValueAt(-5, 1), 0);  // clamped to the track
  EXPECT_EQ(b.ValueAt(40, 1), 1000);
  // With minimum equal to maximum there is no span to divide by; the slider rests on the first
  // cell.
  b.SetRange(5, 5);
  EXPECT_EQ(b.SliderCell(), 0);
  EXPECT_EQ(b.ValueAt(8, 1), 5);
  // Positions beyond 4 GB.
  b.SetRange(0, std::int64_t{3} << 32);
  b.SetValue(b.Max());
  EXPECT_EQ(b.SliderCell(), 9);
  EXPECT_EQ(b.Hit(1, 1), ScrollBar::Part::LowArrow);
  EXPECT_EQ(b.Hit(12, 1), ScrollBar::Part::HighArrow);
  EXPECT_EQ(b.Hit(11, 1), ScrollBar::Part::Slider);
  EXPECT_EQ(b.Hit(5, 1), ScrollBar::Part::Track);
  EXPECT_EQ(b.Hit(5, 2), ScrollBar::Part::None);
}

TEST_F(WindowTest, SubWindowsMoveWithTheirParentAndLendItTheirSpots) {
  Window parent, sub;
  ASSERT_TRUE(parent.Init(inner_, TestColours(), 0x000B));
  ASSERT_TRUE(sub.Init(Rect{30, 7, 30, 9}, TestColours(), 0));
  // The spot belongs to the sub-window, but the parent is asked: (8,30) is the sub-window's second
  // row, and (10,40) is the same cell after the move.
  sub.AddHotSpot(12, 1, 1, 3, 1);
  sub.AddVerticalScrollBar(1, 1, 3, 0x12, 0xB1);
  parent.AddSubWindow(sub);
  parent.AddTopLineSpot(SpotCode::Move);
  parent.DrawWindow();
  EXPECT_EQ(vs_.Char(7, 30), 0x18);
  EXPECT_EQ(parent.HotSpotAt(8, 30), 12);
  EXPECT_EQ(parent.HotSpotAt(5, 25), SpotCode::Move);
  EXPECT_EQ(parent.HotSpotAt(6, 25), 0);
  parent.MoveBy(10, 2);
  EXPECT_EQ(sub.Inner(), (Rect{40, 9, 40, 11}));
  EXPECT_EQ(vs_.Char(9, 40), 0x18);
  EXPECT_EQ(vs_.Char(6, 25), 'x');
  EXPECT_EQ(parent.HotSpotAt(10, 40), 12);
  parent.DisposeWindow();
  EXPECT_EQ(sub.Parent(), nullptr);
}

}  // namespace

namespace {

// Zooming makes the frame, not the inner area, fill the limits; the second toggle returns to the
// earlier rectangle.
TEST_F(WindowTest, ZoomSwitchesBetweenTheSizeAndTheMoveLimits) {
  Window w;
  ASSERT_TRUE(w.Init(inner_, TestColours(), 0x000B));
  w.SetMoveLimits(Rect{1, 2, 80, 25});
  w.DrawWindow();
  w.ToggleZoom();
  EXPECT_EQ(w.Outer(), (Rect{1, 2, 80, 25}));
  EXPECT_EQ(vs_.Char(25, 80), 0xBE);
  w.ToggleZoom();
  EXPECT_EQ(w.Inner(), inner_);
  EXPECT_EQ(vs_.Char(25, 80), 'x');
}

// ResizeTo names the inner bottom right cell. Row 30 is cut to 19, since the frame one row below
// may reach row 20 at most; (0,0) lies before the top left corner and is raised to it.
TEST_F(WindowTest, ResizingKeepsTheTopLeftCornerAndTheLimits) {
  Window w;
  ASSERT_TRUE(w.Init(inner_, TestColours(), 0x000B));
  w.SetMoveLimits(Rect{1, 2, 60, 20});
  EXPECT_TRUE(w.ResizeTo(40, 30));
  EXPECT_EQ(w.Inner(), (Rect{11, 6, 40, 19}));
  EXPECT_TRUE(w.ResizeTo(0, 0));  // at least one cell
  EXPECT_EQ(w.Inner(), (Rect{11, 6, 11, 6}));
}

// Builds its own screen, with false selecting monochrome, because the fixture's is a colour
// screen.
TEST(WindowMono, AMonochromeScreenTakesTheMonoAttributes) {
  VirtualScreen vs(25, false);
  ColorSet c = TestColours();
  c[2] = {0x7F, 0x0F};
  c[3] = {0x7E, 0x01};
  Window w;
  ASSERT_TRUE(w.Init(Rect{11, 6, 30, 10}, c, 0x000B));
  w.AddTitle(" T ");
  w.DrawWindow();
  EXPECT_EQ(vs.Attr(5, 10), 0x0F);  // pair 2's mono byte
  EXPECT_EQ(vs.Attr(5, 20), 0x01);  // pair 3's
  EXPECT_EQ(vs.Attr(6, 11), 0x70);
}

}  // namespace

namespace {

// A window whose drawing is abandoned half-way (as the browser's recovery
// point abandons a command on a read error).
class Abandoning : public Window {
 public:
  void UpdateContents() override {
    PutInner("half", 1, 1, 0x4E);
    throw std::runtime_error("read error");
  }
};

// The exception leaves DrawWindow with part of the window on the screen. The cells underneath must
// be saved and the window registered as shown before UpdateContents runs, or DisposeWindow could
// not restore them.
TEST_F(WindowTest, AnAbandonedFirstDrawStillGivesTheScreenBack) {
  const std::vector<Cell> before = Snapshot();
  Abandoning w;
  ASSERT_TRUE(w.Init(inner_, TestColours(), 0x0103));
  w.AddShadow();
  EXPECT_THROW(w.DrawWindow(), std::runtime_error);
  EXPECT_TRUE(w.IsShown());
  EXPECT_TRUE(w.IsCurrentWindow());
  w.DisposeWindow();
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
