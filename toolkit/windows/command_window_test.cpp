/*
 * Runs a command window on a virtual screen: keys, clicks and drags are queued first, then Process
 * consumes them until a command ends it, and the test looks at the last command, the last error or
 * the window's place. The classification tests skip the loop and set the mouse position and last
 * command directly. The fixture's window carries a close box, a move spot over the top line and
 * both scroll bars, so that these parts compete for cells on the frame.
 */
#include "toolkit/windows/command_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

ColorSet Colours() {
  ColorSet c;
  for (auto& p : c.pairs) p = ColorPair{0x70, 0x70};
  return c;
}

class CommandWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialog key table outlives each test; without the reset, the Alt-H binding made in one
    // test would still be there in the next.
    ResetDialogKeyTable();
    CreateCommandSet(DialogKeyTable(), 0, set_);
  }
  // Inner 11..30 x 6..10 (frame rows 5 and 11, columns 10 and 31).
  bool Make(std::uint32_t options) {
    // The rectangle is given as left, top, right, bottom, while clicks take the row first. The 9
    // is the error source that ErrorClasses expects back.
    if (!w_.Init(Rect{11, 6, 30, 10}, Colours(), options, set_, 9)) return false;
    w_.AddHeader("[ ]", HeaderPos::TopLeft, 2, ColorPair{});
    w_.AddHotSpot(SpotCode::Close, 0, 2, 0, 4);
    w_.AddTopLineSpot(SpotCode::Move);
    w_.AddVerticalScrollBar(21, 1, 5, 0x12, 0xB1);
    w_.AddHorizontalScrollBar(6, 5, 20, 0x1D, 0xB1);
    // The horizontal range comes first: 0 to 999 for the bottom bar, 0 to 400 for the right one.
    w_.SetScrollRanges(0, 999, 0, 400);
    return true;
  }
  VirtualScreen vs_;
  CommandSet set_;
  CommandWindow w_;
};

TEST_F(CommandWindowTest, ErrorClasses) {
  ASSERT_TRUE(Make(0x0103));
  struct Call {
    int source, code;
    PString message;
  };
  std::vector<Call> calls;
  w_.SetErrorProcedure([&](int source, int& code, const PString& message) {
    calls.push_back({source, code, message});
  });
  const struct {
    int code;
    bool reported;
    int after;
  } cases[] = {
      {10000, false, 10000}, {20000, false, 20000}, {40000, false, 40000}, {2, true, 2},
      {1000, true, 1000},    {9999, true, 9999},    {10002, true, 0},      {27102, true, 0},
      {39999, true, 0},      {40001, true, 40001},
  };
  for (const auto& c : cases) {
    calls.clear();
    // Needed between the cases because fatal codes and multiples of 10000 stay set.
    w_.ClearErrors();
    w_.ReportError(c.code, "Unzulässige Zahl");
    EXPECT_EQ(calls.size(), c.reported ? 1u : 0u) << c.code;
    EXPECT_EQ(w_.LastError(), c.after) << c.code;
    if (!calls.empty()) {
      EXPECT_EQ(calls[0].source, 9);
      EXPECT_EQ(calls[0].code, c.code);
      EXPECT_EQ(calls[0].message, "Unzulässige Zahl");
    }
  }
  // The procedure gets the code by reference and may change it.
  w_.SetErrorProcedure([](int, int& code, const PString&) { code = 0; });
  // Code 5 is fatal and would stay set, but the procedure turned it into 0 before the class was
  // decided.
  w_.ReportError(5, "x");
  EXPECT_EQ(w_.LastError(), 0);
}

TEST_F(CommandWindowTest, WithoutAnErrorProcedureTheErrorBeepSounds) {
  ASSERT_TRUE(Make(0x0103));
  // Earlier output is thrown away, so a bell found below comes from this report.
  vs_.ClearOutput();
  w_.ReportError(17101, "nicht gefunden");
  EXPECT_NE(vs_.Output().find('\a'), std::string::npos);
  EXPECT_EQ(w_.LastError(), 0);
}

TEST_F(CommandWindowTest, ProcessEndsOnQuitProgramCodesAndExitCommands) {
  ASSERT_TRUE(Make(0x0103));
  // Bound through set_ after Init, yet the window sees it, since both handles share one table.
  BindKey(set_, 219, 1, KeyAltH);
  // Down passes without ending the loop; Esc then gives CmdQuit.
  vs_.Keys({KeyDown, KeyEsc});
  w_.Process();
  EXPECT_EQ(w_.LastCommand(), CmdQuit);
  vs_.Key(KeyAltH);
  w_.Process();
  EXPECT_EQ(w_.LastCommand(), 219);
  // A typed character ends the loop only through this entry, as CmdChar is not an ending command
  // by itself.
  w_.ExitCommands().set(CmdChar);
  vs_.Type("q");
  w_.Process();
  EXPECT_EQ(w_.LastCommand(), CmdChar);
}

TEST_F(CommandWindowTest, HelpRequestsAndFatalErrorsInTheLoop) {
  ASSERT_TRUE(Make(0x0103));
  std::vector<int> asked;
  SetHelpProcedure([&](std::uint16_t index) {
    asked.push_back(index);
    // The first request reports 27100, a warning that is cleared again; the second reports 100,
    // which stays set and ends the loop.
    w_.ReportError(asked.size() == 1 ? 27100 : 100, "Fehler");
  });
  w_.SetHelpIndex(5);
  vs_.Keys({KeyF1, KeyF1});
  w_.Process();  // the warning leaves it running, the fatal error ends it
  EXPECT_EQ(asked, (std::vector<int>{5, 5}));
  EXPECT_EQ(w_.LastCommand(), CmdError);
  EXPECT_EQ(w_.LastError(), 100);
  // The procedure is global and captures locals of this test by reference, so it must be removed
  // before they go out of scope.
  SetHelpProcedure(nullptr);
}

TEST_F(CommandWindowTest, MouseCommandsOnTheWindow) {
  ASSERT_TRUE(Make(0x0103));
  vs_.Click(8, 20);  // inside: ends
  w_.Process();
  EXPECT_EQ(w_.LastCommand(), CmdMouseSelect);
  vs_.Click(5, 13);  // the close box
  w_.Process();
  EXPECT_EQ(w_.LastCommand(), CmdMouseSelect);
  EXPECT_EQ(w_.HotSpotAtMouse(), SpotCode::Close);
  vs_.Click(8, 10);  // the left frame line: nothing without option 0x200
  // The click on the frame line is ignored, so Esc is needed to end the loop.
  vs_.Key(KeyEsc);
  w_.Process();
  EXPECT_EQ(w_.LastCommand(), CmdQuit);
  // With the option set, the same click ends the loop and no Esc has to follow.
  w_.SetOptions(WindowOption::FrameClicksEnd);
  vs_.Click(8, 10);
  w_.Process();
  EXPECT_EQ(w_.LastCommand(), CmdMouseSelect);
}

TEST_F(CommandWindowTest, ClassifyMouseNamesThePartsOfTheWindow) {
  ASSERT_TRUE(Make(0x0103));
  w_.DrawWindow();
  const struct {
    int row, col, kind, sub;
  } cases[] = {
      {5, 10, 7, 0},  // top-left corner: on the move spot (the whole top line)
      {11, 10, 0, 1}, {11, 31, 0, 3}, {8, 10, 0, 6},  {11, 12, 0, 5},  {6, 31, 1, 0},
      {10, 31, 2, 0}, {7, 31, 5, 7},  {8, 31, 5, 6},  {11, 15, 3, 0},  {11, 30, 4, 0},
      {11, 16, 5, 9}, {11, 20, 5, 8}, {5, 13, 10, 0}, {8, 20, 254, 0}, {20, 50, 255, 0},
  };
  for (const auto& c : cases) {
    MouseRow = c.row;
    MouseColumn = c.col;
    w_.SetLastCommand(CmdMouseEvent);  // not a press: nothing is dragged
    // Starting from -1 shows that ClassifyMouse fills in the results itself, zeros included.
    int kind = -1, sub = -1;
    std::int64_t value = -1;
    w_.ClassifyMouse(kind, sub, value);
    EXPECT_EQ(kind, c.kind) << c.row << "," << c.col;
    EXPECT_EQ(sub, c.sub) << c.row << "," << c.col;
  }
  // The arrows sit in rows 6 and 10, leaving three track cells: row 7 stands for 0, row 8 for 200
  // and row 9 for 400.
  MouseRow = 9;  // the last track cell of the vertical bar
  MouseColumn = 31;
  EXPECT_EQ(w_.SliderValue(true), 400);
  MouseRow = 7;
  EXPECT_EQ(w_.SliderValue(true), 0);
  MouseRow = 11;
  MouseColumn = 29;
  EXPECT_EQ(w_.SliderValue(false), 999);
  // A cell on a bar's track or slider comes with the bar's value there.
  w_.SetScrollValues(500, 200);
  const struct {
    int row, col, sub;
    std::int64_t value;
  } onBars[] = {{7, 31, BarPart::VerticalTrack, 0},       {8, 31, BarPart::VerticalSlider, 200},
                {9, 31, BarPart::VerticalTrack, 400},     {11, 16, BarPart::HorizontalTrack, 0},
                {11, 22, BarPart::HorizontalSlider, 462}, {11, 29, BarPart::HorizontalTrack, 999}};
  for (const auto& b : onBars) {
    MouseRow = b.row;
    MouseColumn = b.col;
    int kind = -1, sub = -1;
    std::int64_t value = -1;
    w_.ClassifyMouse(kind, sub, value);
    EXPECT_EQ(kind, MouseKind::Bar) << b.row << "," << b.col;
    EXPECT_EQ(sub, b.sub) << b.row << "," << b.col;
    EXPECT_EQ(value, b.value) << b.row << "," << b.col;
  }
}

TEST_F(CommandWindowTest, DraggingTheTopLineMovesTheWindowWithinItsLimits) {
  ASSERT_TRUE(Make(0x0103));
  w_.SetMoveLimits(Rect{1, 2, 80, 25});
  // Four rows down and twenty columns right take the frame's corner from row 5, column 10 to row
  // 9, column 30.
  vs_.Drag(5, 20, 9, 40);
  vs_.Drag(9, 40, 1, 40);  // up to row 1: the frame stops at row 2
  vs_.Key(KeyEsc);
  w_.Process();
  EXPECT_EQ(w_.LastCommand(), CmdQuit);
  // The second drag asks for eight rows up, to row 1, and is held at row 2; the size stays 22 by 7
  // cells.
  EXPECT_EQ(w_.Outer(), (Rect{30, 2, 51, 8}));
  // The corner character on the screen shows that the window was also redrawn in its new place.
  EXPECT_EQ(vs_.Char(2, 30), 0xD5);
}

}  // namespace
