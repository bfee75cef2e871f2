/*
 * Runs the desktop through its life on a virtual screen: choosing the pattern, preparing, drawing,
 * redrawing after a resize, and closing. Each test creates its VirtualScreen before it touches the
 * desktop, then reads back cells, attributes, the mouse pointer or the raw terminal output. Pauses
 * are measured as differences of ClockMs. The pattern colour depends on the weekday, so tests that
 * check it on a colour screen fix the date first.
 */
#include "lib/desktop.h"

#include <gtest/gtest.h>

#include <ctime>

#include "lib/colors.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/input.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

// Noon of a local date.
std::time_t Noon(int year, int month, int day) {
  std::tm tm{};
  // struct tm counts years from 1900 and months from 0: 3 March 2024 becomes year 124, month 2,
  // day 3.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  // A negative value leaves it to mktime to work out whether summer time applies on that date.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSharedSettings(); }
  // The date is global state, so it is reset here and one test's weekday does not colour the next
  // test's desktop.
  void TearDown() override { SetVirtualNow(0); }
};

TEST_F(DesktopTest, PatternByScreenKindAndWeekday) {
  const struct {
    bool colour;
    std::time_t now;
    std::uint8_t ch, attr;
  } cases[] = {
      {true, Noon(2024, 3, 3), 177, 0x6E},   // a Sunday: yellow on brown
      {true, Noon(2024, 3, 4), 177, 0x5F},   // a Monday: white on magenta
      {true, Noon(2024, 3, 9), 177, 0x5F},   // a Saturday
      {false, Noon(2024, 3, 3), 176, 0x70},  // monochrome, any day
      {false, Noon(2024, 3, 5), 176, 0x70},
  };
  for (const auto& c : cases) {
    VirtualScreen vs(25, c.colour);
    SetVirtualNow(c.now);
    // Both start at 0, a value no case expects, so a result that was not written would show up.
    std::uint8_t ch = 0, attr = 0;
    DesktopPattern(ch, attr);
    EXPECT_EQ(ch, c.ch);
    EXPECT_EQ(attr, c.attr);
  }
}

TEST_F(DesktopTest, InitClearsAndDrawFillsRowByRow) {
  VirtualScreen vs;
  SetVirtualNow(Noon(2024, 3, 4));
  // Text left on the screen beforehand, which InitDesktop has to clear away.
  PutText("alt", 3, 3, 0x1F);
  TextAttribute = 0x1E;
  Desktop d;
  InitDesktop(1, 1, 80, ScreenRows, d);
  // InitDesktop saves the attribute before it sets 7; in the other order 7 would be saved and
  // CloseDesktop could not bring 0x1E back.
  EXPECT_EQ(d.savedAttr, 0x1E);
  EXPECT_EQ(TextAttribute, 7);
  EXPECT_EQ(d.savedMode, ScreenMode);
  EXPECT_EQ(vs.Row(3), std::string(80, ' '));
  EXPECT_EQ(vs.Attr(3, 3), 0x07);

  const std::int64_t start = ClockMs();
  DrawDesktop(d);
  EXPECT_EQ(ClockMs() - start, 125);  // 5 ms after each of 25 rows
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(vs.Row(row), std::string(80, '\xB1')) << row;
    EXPECT_EQ(vs.Attr(row, 40), 0x5F) << row;
  }
  // The high byte is the colour-screen attribute 0x4F, the low byte the mouse cursor character 4.
  EXPECT_EQ(MousePointerShape(), 0x4F04);
  EXPECT_TRUE(MouseVisible());
}

TEST_F(DesktopTest, OnlyTheCoveredAreaIsDrawn) {
  VirtualScreen vs(25, false);
  Desktop d;
  // Columns 10 to 20 are 20 - 10 + 1 = 11 cells, so a covered row has 9 blanks before the pattern
  // and 60 after it.
  InitDesktop(10, 5, 20, 7, d);
  DrawDesktop(d);
  EXPECT_EQ(vs.Row(4), std::string(80, ' '));
  EXPECT_EQ(vs.Row(5), std::string(9, ' ') + std::string(11, '\xB0') + std::string(60, ' '));
  EXPECT_EQ(vs.Attr(6, 10), 0x70);
  EXPECT_EQ(vs.Row(8), std::string(80, ' '));
  EXPECT_EQ(MousePointerShape(), 0x0704);
}

TEST_F(DesktopTest, RedrawAfterTheRowsChangedCoversTheWholeScreen) {
  VirtualScreen vs;
  SetVirtualNow(Noon(2024, 3, 4));
  Desktop d;
  InitDesktop(1, 1, 80, ScreenRows, d);
  DrawDesktop(d);
  vs.ResizeTerminal(28, 80);
  RereadScreenSize();
  ASSERT_EQ(ScreenRows, 28);
  // Row 27 lies below the 25 rows the desktop was set up with, so this text disappears only if the
  // new height is used.
  PutText("Fenster", 27, 5, 0x30);
  const std::int64_t start = ClockMs();
  // RedrawDesktop takes the new size before it replaces the zeros, so 0, 0 means rows 1 to 28 here
  // and not 1 to 25.
  RedrawDesktop(0, 0, d);
  EXPECT_EQ(ClockMs(), start);  // at once
  EXPECT_EQ(d.y2, 28);
  EXPECT_EQ(d.x2, 80);
  for (int row = 1; row <= 28; ++row) EXPECT_EQ(vs.Row(row), std::string(80, '\xB1')) << row;

  PutText("x", 10, 1, 0x30);
  PutText("y", 12, 1, 0x30);
  // Only rows 12 and 13 are redrawn: the x in row 10 must stay and the y in row 12 must go.
  RedrawDesktop(12, 13, d);
  EXPECT_EQ(vs.Char(10, 1), 'x');
  EXPECT_EQ(vs.Char(12, 1), 0xB1);
}

TEST_F(DesktopTest, CloseWipesGivesBackAndWritesTheClosingLineInYellow) {
  VirtualScreen vs;
  TextAttribute = 0x1F;
  Desktop d;
  InitDesktop(1, 1, 80, ScreenRows, d);
  DrawDesktop(d);
  input::PushKey(CharKey('x'));  // typed during the wipe
  // Empties the recorded output, so that the searches below see only what CloseDesktop sends.
  vs.ClearOutput();
  const std::int64_t start = ClockMs();
  CloseDesktop("VIEW 1.0", d);
  // The wipe pauses 5 ms for each of 25 rows; writing the closing line adds no pause.
  EXPECT_EQ(ClockMs() - start, 125);
  EXPECT_FALSE(KeyReady());
  // The closing line is written in attribute 14, and the attribute saved by InitDesktop is put
  // back after it.
  EXPECT_EQ(TextAttribute, 0x1F);
  EXPECT_FALSE(vs.Terminal().Started());
  const std::string& out = vs.Output();
  const std::size_t text = out.rfind("VIEW 1.0");
  ASSERT_NE(text, std::string::npos);
  // The last escape sequence before the text is the one that sets its colour.
  const std::size_t sgr = out.rfind("\x1b[", text);
  ASSERT_NE(sgr, std::string::npos);
  EXPECT_NE(out.substr(sgr, text - sgr).find("255;255;85"), std::string::npos)
      << out.substr(sgr, text - sgr);  // VGA yellow
  EXPECT_NE(out.find("\r\n", text), std::string::npos);
  EXPECT_EQ(vs.Row(1).substr(0, 9), "VIEW 1.0 ");  // the top of the fresh screen
  EXPECT_EQ(vs.Attr(1, 1), 14);
}

TEST_F(DesktopTest, CloseWithoutTextWritesNothingAndMonoKeepsAttributeSeven) {
  {
    VirtualScreen vs;
    Desktop d;
    InitDesktop(1, 1, 80, ScreenRows, d);
    DrawDesktop(d);
    CloseDesktop("", d);
    const std::string& out = vs.Output();
    EXPECT_EQ(out.find("\xB1"), std::string::npos);
    EXPECT_EQ(vs.Row(1), std::string(80, ' '));
  }
  {
    VirtualScreen vs(25, false);
    Desktop d;
    InitDesktop(1, 1, 80, ScreenRows, d);
    vs.ClearOutput();
    CloseDesktop("LAUNCHER", d);
    const std::string& out = vs.Output();
    const std::size_t text = out.rfind("LAUNCHER");
    ASSERT_NE(text, std::string::npos);
    EXPECT_EQ(vs.Row(1).substr(0, 8), "LAUNCHER");
    // CloseDesktop sets attribute 7 before the wipe and changes to yellow only on a colour screen,
    // so here 7 still holds for the text.
    EXPECT_EQ(vs.Attr(1, 1), 0x07);
  }
}

}  // namespace
