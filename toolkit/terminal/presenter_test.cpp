/*
 * Pins down the bytes that reach the terminal, from the SGR of one attribute to full repaints.
 * Apart from the table test of AttributeSgr, each case builds a VirtualScreen, writes cells
 * through the screen functions, has them presented and examines what Output() gathered. The
 * presenter remembers what it sent, so order matters: the first presentation clears the terminal
 * and paints every cell, and a ClearOutput after it leaves just the later differences to compare.
 */
#include "toolkit/terminal/presenter.h"

#include <gtest/gtest.h>

#include "toolkit/host/cp437.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

TEST(Presenter, AttributesInEachColourDepth) {
  struct Case {
    std::uint8_t attr;
    ColorDepth depth;
    bool blinking;
    const char* want;
  };
  // In 0x36 the foreground nibble 6 gives 30 + AnsiOrder[6] = 33 and the background nibble 3 gives
  // 40 + AnsiOrder[3] = 46. With blinking on, the background of 0x9F loses its top bit, so 104
  // becomes 44 and ";5" is added.
  const Case cases[] = {
      {0x1E, ColorDepth::Ansi16, false, "\x1b[0;93;44m"},
      {0x07, ColorDepth::Ansi16, false, "\x1b[0;37;40m"},
      {0x4F, ColorDepth::Ansi16, false, "\x1b[0;97;41m"},
      {0x36, ColorDepth::Ansi16, false, "\x1b[0;33;46m"},
      {0x9F, ColorDepth::Ansi16, false, "\x1b[0;97;104m"},  // bright background
      {0x9F, ColorDepth::Ansi16, true, "\x1b[0;97;44;5m"},  // blinking
      {0x1E, ColorDepth::Xterm256, false, "\x1b[0;38;5;227;48;5;19m"},
      {0x1E, ColorDepth::True24, false, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {0x06, ColorDepth::True24, false, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {0x07, ColorDepth::Mono, false, "\x1b[0m"},
      {0x0F, ColorDepth::Mono, false, "\x1b[0;1m"},
      {0x70, ColorDepth::Mono, false, "\x1b[0;7m"},
      {0x01, ColorDepth::Mono, false, "\x1b[0;4m"},
      {0x09, ColorDepth::Mono, false, "\x1b[0;1;4m"},
      {0xF0, ColorDepth::Mono, true, "\x1b[0;7;5m"},
      {0xF0, ColorDepth::Mono, false, "\x1b[0;7;4m"},  // the bright background
      {0x78, ColorDepth::Mono, false, "\x1b[0;7m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AttributeSgr(c.attr, c.depth, c.blinking), c.want)
        << std::hex << int(c.attr) << " depth " << int(c.depth);
  }
}

TEST(Presenter, SendsOnlyWhatChanged) {
  VirtualScreen vs;
  PutText("ab", 3, 5, 0x1E);
  PresentScreen();
  const std::string& first = vs.Output();
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(first.find("\x1b[0;38;2;255;255;85;48;2;0;0;170mab"), std::string::npos);
  vs.ClearOutput();
  PresentScreen();
  EXPECT_EQ(vs.Output(), "");
  // Column 5 keeps its "a", so the run starts at column 6. The SGR is sent again because the first
  // paint ended on blanks in 0x07.
  PutText("cd", 3, 6, 0x1E);
  PresentScreen();
  // One move, one SGR for both cells.
  EXPECT_EQ(vs.Output(), "\x1b[3;6H\x1b[0;38;2;255;255;85;48;2;0;0;170mcd");
  vs.ClearOutput();
  PutText("x", 10, 40, 0x07);
  PresentScreen();
  // The move takes 8 bytes, the 24-bit SGR of 0x07 32 and the character 1, 41 in all.
  EXPECT_LE(vs.Output().size(), 48u);
}

TEST(Presenter, GlyphsAreUnicodeAndNeverRawControlBytes) {
  VirtualScreen vs;
  const std::uint8_t bytes[] = {0xC4, 0x1B, 0x07, 0x0A, 0x01, 0x7F, 0xFA};
  for (int i = 0; i < 7; ++i) SetCell(1, i + 1, Cell{Cp437ToUnicode(bytes[i]), 0x07});
  PresentScreen();
  EXPECT_NE(vs.Output().find("\xe2\x94\x80\xe2\x86\x90\xe2\x80\xa2\xe2\x97\x99\xe2\x98\xba"
                             "\xe2\x8c\x82\xc2\xb7"),
            std::string::npos);
  std::string out = vs.Output();
  // ESC is let through because the presenter's own sequences start with it.
  for (char c : out) {
    auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 || b == 0x1B) << int(b);
  }
}

TEST(Presenter, FillsAWideTerminalAndClipsOnASmallOne) {
  {
    VirtualScreen vs(25, 100, ColorDepth::Ansi16);
    PresentScreen();
    vs.ClearOutput();
    EXPECT_EQ(ScreenColumns, 100);
    PutText("L", 1, 1, 0x07);
    PutText("R", 1, 100, 0x07);
    PresentScreen();
    EXPECT_NE(vs.Output().find("\x1b[1;1H"), std::string::npos);
    EXPECT_NE(vs.Output().find("\x1b[1;100H"), std::string::npos);
  }
  // The grid never gets narrower than 80 columns, so here the presenter does the clipping: "seen"
  // ends exactly in the last column, 40, and row 11 lies below the terminal.
  VirtualScreen vs(25, 80, ColorDepth::Ansi16);
  vs.ResizeTerminal(10, 40);
  PutText("seen", 10, 37, 0x07);
  PutText("cut", 11, 1, 0x07);
  PresentScreen();
  EXPECT_NE(vs.Output().find("seen"), std::string::npos);
  EXPECT_EQ(vs.Output().find("cut"), std::string::npos);
  EXPECT_EQ(vs.Output().find(";41H"), std::string::npos);
}

TEST(Presenter, ResizeRepaintsEverything) {
  VirtualScreen vs;
  PutText("keep", 2, 2, 0x07);
  PresentScreen();
  vs.ClearOutput();
  vs.ResizeTerminal(25, 90);
  vs.Key(KeyEnter);
  NextKey();
  EXPECT_NE(vs.Output().find("\x1b[2J"), std::string::npos);
  // An 80-column grid on 90 columns is shifted by (90 - 80) / 2 = 5, so its row 2 starts at
  // terminal column 6, one blank before "keep".
  EXPECT_NE(vs.Output().find("\x1b[2;6H"), std::string::npos);
  EXPECT_NE(vs.Output().find(" keep"), std::string::npos);
}

TEST(Presenter, MonochromeInvisibleIsBlank) {
  VirtualScreen vs(25, false);
  // Attribute 0x00 has no foreground or background bits, so at Mono depth AppendGlyph sends spaces
  // instead of the letters.
  PutText("secret", 1, 1, 0x00);
  PresentScreen();
  EXPECT_EQ(vs.Output().find("secret"), std::string::npos);
}

TEST(Presenter, CursorShownOnlyWhenAsked) {
  VirtualScreen vs;
  PresentScreen();
  vs.ClearOutput();
  SetCursorPos(5, 10);
  CursorNormal();
  PresentScreen();
  // The move comes before the show, so the cursor appears already in place.
  EXPECT_EQ(vs.Output(), "\x1b[5;10H\x1b[?25h");
  vs.ClearOutput();
  CursorHidden();
  PresentScreen();
  EXPECT_EQ(vs.Output(), "\x1b[?25l");
}

TEST(Presenter, AnyCharacterGoesOutAsUtf8AndWideOnesSkipTheirTrail) {
  VirtualScreen vs;
  PresentScreen();
  vs.ClearOutput();
  // The space in column 7 matches the blank already shown, yet it is sent: rewriting a gap of one
  // cell is shorter than moving over it.
  PutUtf8Text("Zażółć 日本x", 20, 2, 1, 0x07);
  PresentScreen();
  // The wide characters are sent once each; the CP437 row around them as
  // the bytes it always sent.
  EXPECT_EQ(vs.Output(), "\x1b[2;1HZażółć 日本x");
  EXPECT_EQ(vs.RowUtf8(2).substr(0, 18), "Zażółć 日本x");
  vs.ClearOutput();
  // Over the right half of a wide character: the whole character is redrawn.
  PutText("-", 2, 11, 0x07);
  PresentScreen();
  EXPECT_EQ(vs.Output(), "\x1b[2;10H -");
}

TEST(Presenter, WhatATerminalMayMeasureOtherwiseGetsAnExplicitColumn) {
  VirtualScreen vs;
  PresentScreen();
  vs.ClearOutput();
  PutUtf8Text("a\U0001F600b", 10, 1, 1, 0x07);
  PutUtf8Text("e\u0301f", 10, 2, 1, 0x07);
  PresentScreen();
  // The emoji fills columns 2 and 3, so "b" is put at column 4 explicitly. The row is still known,
  // hence the short column-only move.
  EXPECT_NE(vs.Output().find("a\U0001F600\x1b[4Gb"), std::string::npos);
  EXPECT_NE(vs.Output().find("e\u0301\x1b[2Gf"), std::string::npos);
}

TEST(Presenter, NothingThatWouldSteerTheTerminalIsSent) {
  VirtualScreen vs;
  // Cells set directly with what must never reach the terminal raw: a C0
  // control, a C1 control, a bidi override, a line separator, an
  // unassigned code point, a wide character in a cell of one column, a
  // mark on its own.
  const char32_t bad[] = {U'\x1b',       U'\x9b',   U'\u202e', U'\u2028',
                          U'\U000E0FFF', U'\u65e5', U'\u0301'};
  int col = 1;
  // SetCell stores the cell as given, without the checks of the text writers, so SafeGlyph is what
  // stands between these values and the terminal.
  for (char32_t c : bad) SetCell(1, col++, Cell{c, 0x07});
  PresentScreen();
  const std::string& out = vs.Output();
  for (const char* raw : {"\xc2\x9b", "\xe2\x80\xae", "\xe2\x80\xa8", "\xe6\x97\xa5", "\xcc\x81"})
    EXPECT_EQ(out.find(raw), std::string::npos) << raw;
  EXPECT_EQ(out.find("\x1b\x1b"), std::string::npos);
  // The C0 control becomes a blank and the other six become placeholders.
  EXPECT_NE(out.find(" \u2666\u2666\u2666\u2666\u2666\u2666"), std::string::npos)
      << out.substr(0, 120);
}

TEST(Presenter, AWideCharacterCutByTheTerminalsEdgeIsAPlaceholder) {
  VirtualScreen vs(25, 80, ColorDepth::Ansi16);
  vs.ResizeTerminal(25, 40);
  // The grid holds the character whole in columns 40 and 41; the cut happens in Present.
  PutUtf8Text("日", 2, 1, 40, 0x07);
  PresentScreen();
  EXPECT_EQ(vs.Output().find("日"), std::string::npos);
  EXPECT_NE(vs.Output().find("\u2666"), std::string::npos);
}

}  // namespace
