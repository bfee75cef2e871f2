#include "toolkit/terminal/screen.h"

#include <gtest/gtest.h>

#include "toolkit/host/video.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

TEST(Screen, PutTextClipsToTheGrid) {
  VirtualScreen vs;
  // Columns count from 1 and string positions from 0: column 78 is position 77, and three of the
  // five letters fit before the edge at 80.
  PutText("Hello", 1, 78, 0x1F);
  EXPECT_EQ(vs.Row(1).substr(77), "Hel");
  PutText("x", 0, 1, 0x07);
  PutText("x", 26, 1, 0x07);
  // Column 0 lies left of the grid, so 'a' is dropped and 'b' still lands in column 1: clipping
  // skips characters without shifting the rest.
  PutText("ab", 2, -0, 0x07);
  EXPECT_EQ(vs.Row(2)[0], 'b');
  EXPECT_EQ(vs.Attr(1, 78), 0x1F);
  // Row 30 is outside the 25 rows; reading there gives a default cell, a blank in 0x07.
  EXPECT_EQ(GetCell(30, 1), Cell{});
}

// Under a drawing limit the text writers keep off the rows below it (nested
// limits keep the tighter one); SetCell, which puts saved cells back, is
// not limited.
TEST(Screen, ADrawingLimitKeepsTheWritersAboveItsRow) {
  VirtualScreen vs;
  {
    const DrawingLimit outer(24);
    {
      const DrawingLimit inner(30);
      PutChars('x', 80, 25, 1, 0x07);
      PutText("y", 24, 1, 0x07);
    }
    const std::uint8_t attrs[4] = {0x07, 0x1E, 0x2F, 0x4F};
    PutSwitchedText("z", 25, 2, attrs);
    SetCell(25, 3, Cell{'c', 0x07});
  }
  EXPECT_EQ(vs.Row(25).substr(0, 3), "  c");
  EXPECT_EQ(vs.Char(24, 1), 'y');
  PutText("w", 25, 1, 0x07);  // no limit once it is gone
  EXPECT_EQ(vs.Char(25, 1), 'w');
}

TEST(Screen, PutSwitchedTextSwitchesAndTakesNoColumn) {
  VirtualScreen vs;
  const std::uint8_t attrs[4] = {0x07, 0x1E, 0x2F, 0x4F};
  // The literal is split because a hex escape takes every hex digit after it: "\x01bc" would be
  // one escape, not a switch followed by "bc". Character 2 is followed by 3 without a second 2, so
  // the attribute goes straight from attrs[2] to attrs[3].
  PutSwitchedText(
      "a\x01"
      "bc\x01"
      "d\x02"
      "e\x03"
      "f",
      3, 1, attrs);
  EXPECT_EQ(vs.Row(3).substr(0, 6), "abcdef");
  const std::uint8_t want[] = {0x07, 0x1E, 0x1E, 0x07, 0x2F, 0x4F};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(vs.Attr(3, i + 1), want[i]) << i;
}

TEST(Screen, ScrollAreasMoveOnlyTheirRectangle) {
  VirtualScreen vs;
  for (int r = 1; r <= 5; ++r) PutChars(static_cast<std::uint8_t>('0' + r), 80, r, 1, 0x17);
  // The arguments are x before y: columns 2 to 4 of rows 2 to 4. Row 2 takes the 3s of row 3
  // between its own 2s, and row 4 is blanked there but keeps attribute 0x17.
  ScrollAreaUp(2, 2, 4, 4, 1);
  EXPECT_EQ(vs.Row(2).substr(0, 5),
            "2333"
            "2");
  EXPECT_EQ(vs.Row(4).substr(0, 5), "4   4");
  EXPECT_EQ(vs.Attr(4, 2), 0x17);
  ScrollAreaDown(1, 1, 80, 5, 2);
  EXPECT_EQ(vs.Row(1), std::string(80, ' '));
  EXPECT_EQ(vs.Row(3)[0], '1');
  ScrollAreaUp(1, 1, 80, 5, 0);  // 0: the whole area
  EXPECT_EQ(vs.Row(5), std::string(80, ' '));
}

TEST(Screen, WriteTextWrapsAndScrollsInTheTextWindow) {
  VirtualScreen vs;
  SetTextWindow(11, 3, 15, 4);
  TextAttribute = 0x1E;
  ClearTextWindow();
  WriteText("abcdefg");
  EXPECT_EQ(vs.Row(3).substr(10, 5), "abcde");
  EXPECT_EQ(vs.Row(4).substr(10, 5), "fg   ");
  // The 'h' follows "fg" on the window's last row; ending that line scrolls the window, so "fgh"
  // is found one row higher.
  WriteLine("h");
  EXPECT_EQ(vs.Row(3).substr(10, 5), "fgh  ");
  WriteText("ij");
  EXPECT_EQ(vs.Row(4).substr(10, 5), "ij   ");
  WriteLine();
  EXPECT_EQ(vs.Row(3).substr(10, 5), "ij   ");
  EXPECT_EQ(vs.Row(4).substr(10, 5), "     ");
  EXPECT_EQ(vs.Attr(4, 15), 0x1E);
  EXPECT_EQ(vs.Row(5), std::string(80, ' '));  // outside untouched
  EXPECT_EQ(vs.Row(3)[9], ' ');
}

TEST(Screen, ColorPairsFollowTheScreenKind) {
  {
    // The inner block ends this session before the monochrome one starts; its destructor
    // uninstalls the current terminal, which must not be the second one.
    VirtualScreen vs(25, true);
    EXPECT_TRUE(IsColorScreen());
    EXPECT_EQ(PickAttribute(0x1E, 0x70), 0x1E);
  }
  VirtualScreen mono(25, false);
  EXPECT_FALSE(IsColorScreen());
  EXPECT_EQ(PickAttribute(0x1E, 0x70), 0x70);
  EXPECT_EQ(AdapterKind, AdapterType::Mono);
  ColorPair p;
  SetColorPair(0x1E, 0x0F, p);
  EXPECT_EQ(p.mono, 0x0F);
  // With 255 the mono value is derived: 0x70 stays reverse video, while 0x1F loses its blue
  // background but keeps the bright foreground, giving 0x0F.
  SetColorPair(0x70, 255, p);
  EXPECT_EQ(p.mono, 0x70);
  SetColorPair(0x1F, 255, p);
  EXPECT_EQ(p.mono, 0x0F);
  SetColorPair(0x07, 255, p);
  EXPECT_EQ(p.mono, 0x07);
}

// A derived monochrome attribute is invisible only where the colour one is.
TEST(Screen, DerivedMonoPairsFollowTheBrightBackgrounds) {
  VirtualScreen vs(25, false);
  // Bit 7 changes its meaning with the blinking setting. In 0x80 it makes the background dark grey
  // when blinking is off, so the text must stay visible as 0x70; when blinking is on, the
  // background is black and 0x00 is right.
  const struct {
    bool blinking;
    std::uint8_t colour, mono;
  } cases[] = {
      {false, 0x80, 0x70},  // black on dark grey
      {false, 0x87, 0x07},  // grey on dark grey
      {false, 0xF0, 0x70},  // black on white
      {false, 0x00, 0x00},  // black on black
      {true, 0x80, 0x00},   // blinking black on black
      {true, 0xF0, 0x70},   // blinking black on grey
  };
  for (const auto& c : cases) {
    SetBlinking(c.blinking);
    ColorPair p;
    SetColorPair(c.colour, 255, p);
    EXPECT_EQ(p.mono, c.mono) << std::hex << int{c.colour} << " blinking " << c.blinking;
  }
  SetBlinking(false);
}

TEST(Screen, RowsFollowTheTerminal) {
  VirtualScreen vs(43);
  EXPECT_EQ(ScreenRows, 43);
  EXPECT_EQ(ScreenColumns, 80);
  PutText("z", 43, 80, 0x07);
  EXPECT_EQ(vs.Char(43, 80), 'z');
  vs.ResizeTerminal(30, 100);
  EXPECT_EQ(ScreenRows, 43);  // only RereadScreenSize changes it
  RereadScreenSize();
  EXPECT_EQ(ScreenRows, 30);
}

int resizedCalls = 0;
// The hook is a plain function pointer, so it cannot carry a capture and the count lives at
// namespace scope.
void CountResized() {
  ++resizedCalls;
}

// The grid follows the terminal's height at a wait; the layout hook runs
// only when the height changed, and not once the terminal is given back.
TEST(Screen, AResizeTakenAtAWaitFollowsTheSize) {
  const struct {
    int rows, columns;
    bool handBack;
    int wantRows, wantCalls, wantColumns = 80;
  } cases[] = {
      {30, 80, false, 30, 1}, {25, 100, false, 25, 1, 100},  // only wider: the grid too
      {12, 40, false, 12, 1},                                // narrower than 80: clipped
      {25, 60, false, 25, 0}, {30, 80, true, 25, 0},
  };
  for (const auto& c : cases) {
    VirtualScreen vs(25);
    SetScreenResizedHook(CountResized);
    resizedCalls = 0;
    PutText("kept", 1, 1, 0x07);
    if (c.handBack) SetScreenMode(3);
    vs.ResizeTerminal(c.rows, c.columns);
    vs.Key(KeyEnter);
    NextKey();
    EXPECT_EQ(ScreenRows, c.wantRows) << c.rows << "x" << c.columns;
    EXPECT_EQ(resizedCalls, c.wantCalls) << c.rows << "x" << c.columns;
    EXPECT_EQ(ScreenColumns, c.wantColumns) << c.rows << "x" << c.columns;
    if (!c.handBack) {
      EXPECT_EQ(vs.Row(1).substr(0, 4), "kept");
    }
    SetScreenResizedHook(nullptr);
  }
}

TEST(Screen, RowsFollowALoadedFont) {
  struct Font : VideoService {
    bool CanLoadFonts() const override { return true; }
    bool IsVga() const override { return true; }
    void LoadUserFont(std::uint8_t, std::uint8_t, std::uint16_t, std::uint16_t, bool,
                      const std::uint8_t*) override {}
    int LoadedFontRows() const override { return 28; }
  } font;
  // The session starts without the font and has 25 rows; RereadScreenSize then takes the 28 rows
  // the font reports.
  VirtualScreen vs(25);
  SetVideoService(&font);
  RereadScreenSize();
  SetVideoService(nullptr);
  EXPECT_EQ(ScreenRows, 28);
  PutText("x", 28, 1, 0x07);
  EXPECT_EQ(vs.Char(28, 1), 'x');
  PresentScreen();  // rows past the terminal are clipped
  // The sequence would move the cursor to row 26, the first row the 25-row terminal lacks.
  EXPECT_EQ(vs.Output().find("\x1b[26;"), std::string::npos);
}

TEST(Screen, SetScreenModeGivesTheTerminalBack) {
  VirtualScreen vs;
  vs.Key(KeyEnter);
  // Polling moves the scripted key into the input queue, so SetScreenMode finds it there to drop.
  // The NextKey at the end throws because neither queue nor script holds a key.
  while (!KeyReady()) {
  }  // typed ahead: thrown away at the end
  PutText("busy", 1, 1, 0x1F);
  TextAttribute = 0x0E;
  SetScreenMode(3);
  EXPECT_FALSE(vs.Terminal().Started());
  EXPECT_NE(vs.Output().find(std::string(TerminalLeaveBytes())), std::string::npos);
  // Earlier output is discarded so that the searches below see just what is sent after the
  // hand-back.
  vs.ClearOutput();
  WriteLine("Bye");
  EXPECT_NE(vs.Output().find("Bye"), std::string::npos);
  EXPECT_NE(vs.Output().find("\x1b[0m"), std::string::npos);
  EXPECT_EQ(vs.Row(1).substr(0, 3), "Bye");
  PresentScreen();  // nothing more once given back
  EXPECT_EQ(vs.Output().find("\x1b[1;1H"), std::string::npos);
  EXPECT_THROW(NextKey(), VirtualInputExhausted);
}

TEST(Screen, CellsHoldAnyCharacterAndCp437RoutinesStoreGlyphs) {
  VirtualScreen vs;
  PutText(
      "\x01\xc4"
      "A",
      1, 1, 0x07);
  EXPECT_EQ(GetCell(1, 1).ch, U'\u263a');
  EXPECT_EQ(GetCell(1, 2).ch, U'\u2500');
  EXPECT_EQ(vs.Row(1).substr(0, 3),
            "\x01\xc4"
            "A");
  // A wide character takes its Lead and a Trail; a mark rides on its cell.
  EXPECT_EQ(PutUtf8Text("日e\u0301ж", 10, 2, 1, 0x1E), 4);
  EXPECT_EQ(GetCell(2, 1).flags, Cell::Lead);
  EXPECT_EQ(GetCell(2, 2).flags, Cell::Trail);
  EXPECT_EQ(CellMarks(GetCell(2, 3).marks), U"\u0301");
  EXPECT_EQ(vs.RowUtf8(2).substr(0, 9), "日e\u0301ж ");
  EXPECT_EQ(vs.Row(2).substr(0, 5), "\x04 e\x04 ");  // CP437 view: placeholders
  // Writing over either half blanks the other.
  PutText("x", 2, 2, 0x07);
  EXPECT_EQ(GetCell(2, 1), (Cell{U' ', 0x1E}));
  PutUtf8Text("日", 2, 2, 5, 0x07);
  PutText("y", 2, 5, 0x07);
  EXPECT_EQ(GetCell(2, 6), (Cell{U' ', 0x07}));
  // Cut by the text's width or the grid's edge: a placeholder in each column.
  EXPECT_EQ(PutUtf8Text("ab日", 3, 3, 1, 0x07), 3);
  EXPECT_EQ(vs.RowUtf8(3).substr(0, 5), "ab\u2666");
  PutGlyph(U'\u65e5', {}, 2, 4, 80, 0x07);
  EXPECT_EQ(GetCell(4, 80).ch, U'\u2666');
  EXPECT_EQ(GetCell(4, 80).flags, 0);
}

TEST(Screen, APlacedRowFillsItsColumnsAndBreaksWhatCrossesItsEdges) {
  VirtualScreen vs;
  PutUtf8Text("日本", 4, 1, 1, 0x07);  // a wide character across the range's left edge
  RowPlacer placer;
  placer.Start(2, 6);  // columns 2..7 of "a日b", a tab to 6, "cd": 日 cut on the left
  placer.PutText("a日b");
  placer.SkipTo(6);
  placer.PutText("cd");
  PutPlacedRow(placer, placer.Finish(), 6, 1, 2, 0x1E);
  EXPECT_EQ(vs.RowUtf8(1).substr(0, 10), " \u2666b  cd ");
  EXPECT_EQ(GetCell(1, 1), (Cell{U' ', 0x07}));  // the left half of 日 it cut
  EXPECT_EQ(GetCell(1, 4).attr, 0x1E);           // a gap is a blank in attr
  // A wide character the range's end cuts shows placeholders to the end.
  placer.Start(0, 3);
  placer.PutText("ab日");
  PutPlacedRow(placer, placer.Finish(), 3, 2, 1, 0x07);
  EXPECT_EQ(vs.RowUtf8(2).substr(0, 5), "ab\u2666");
}

}  // namespace
