#include "lib/text_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/colors.h"
#include "lib/too_small.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_memory.h"
#include "toolkit/terminal/input.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

PString Numbered(int i) {
  return "Zeile " + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

class TextDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
    ResetScrollArrowChars();
  }
  void TearDown() override {
    DoneTextDialog(dlg_);
    SetMemoryFigures(-1, -1);
  }
  // A dialog of n lines "Zeile 01" ... (8 characters each).
  void Lines(int n, int visible = 0) {
    InitTextDialog(0, 0, visible, "Titel", 0, dlg_);
    for (int i = 1; i <= n; ++i) AddTextLine(Numbered(i), dlg_);
  }
  // The text of a screen row inside the text area.
  std::string TextRow(int row) const {
    return vs_.Row(row).substr(static_cast<std::size_t>(dlg_.textLeft + TextMargin - 1), 8);
  }
  // Runs the dialog; `look` is called while it waits for its first input.
  std::uint8_t Run(const std::function<void()>& look) {
    vs_.Call(look);
    return RunTextDialog(dlg_);
  }
  VirtualScreen vs_;
  TextDialog dlg_;
};

// Three lines, the longest 40: textWidth 44, width 50, height 6.
TEST_F(TextDialogTest, LayoutOfThreeLinesWithTheAddedOkButton) {
  InitTextDialog(0, 0, 0, "Frage", 0, dlg_);
  AddTextLine(std::string(40, 'a'), dlg_);
  AddTextLine("zwei", dlg_);
  AddTextLine("drei", dlg_);
  const std::uint8_t r = Run([&] {
    EXPECT_EQ(vs_.Char(9, 15), 0xD5);  // frame round the inner (16, 10)-(65, 15)
    EXPECT_EQ(vs_.Char(16, 66), 0xBE);
    EXPECT_EQ(vs_.Row(9).substr(36, 7),
              "\xCD"
              "Frage\xCD");
    EXPECT_EQ(vs_.Row(10).substr(18, 44), "  " + std::string(40, 'a') + "  ");
    EXPECT_EQ(vs_.Attr(10, 19), 0x30);  // the line colour over the text area
    EXPECT_EQ(vs_.Attr(10, 62), 0x30);
    EXPECT_EQ(vs_.Attr(10, 18), 0x77);  // the window outside it
    EXPECT_EQ(vs_.Attr(10, 63), 0x77);
    EXPECT_EQ(vs_.Row(11).substr(20, 4), "zwei");
    EXPECT_EQ(vs_.Row(14).substr(35, 9), "   Ok   \xDC");  // window row 5, column 21
    EXPECT_EQ(vs_.Row(9).substr(16, 3), "[\xFE]");
    vs_.Key(KeyEnter);
  });
  EXPECT_EQ(r, CmdQuit);
  EXPECT_EQ(dlg_.textWidth, 44);
  EXPECT_EQ(dlg_.x, 16);
  EXPECT_EQ(dlg_.y, 10);
  EXPECT_EQ(dlg_.x2, 65);
  EXPECT_EQ(dlg_.y2, 15);
  EXPECT_EQ(dlg_.textLeft, 19);
  EXPECT_EQ(dlg_.textRight, 62);
  EXPECT_EQ(dlg_.textTop, 10);
  EXPECT_EQ(dlg_.textBottom, 12);
  EXPECT_FALSE(dlg_.hasScrollBar);
  EXPECT_EQ(dlg_.buttonCount, 1);
  EXPECT_EQ(dlg_.buttons[0].caption, "   &Ok   ");
  EXPECT_EQ(dlg_.buttonWidth, 8);
  EXPECT_EQ(dlg_.window.Options() & 0xFFFF, 0x0507 | WindowOption::Explode);
  EXPECT_EQ(dlg_.window.MoveLimits(), (Rect{1, 2, 80, 25}));
}

TEST_F(TextDialogTest, VisibleLineRules) {
  const struct {
    int lines, visible, shown;
    bool bar;
  } cases[] = {
      {3, 0, 3, false},  {40, 0, 16, true},  {40, 10, 10, true},
      {3, 10, 3, false}, {40, 20, 16, true}, {16, 0, 16, false},
  };
  for (const auto& c : cases) {
    Lines(c.lines, c.visible);
    vs_.Key(KeyEsc);
    EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
    EXPECT_EQ(dlg_.visibleLines, c.shown) << c.lines << " " << c.visible;
    EXPECT_EQ(dlg_.hasScrollBar, c.bar) << c.lines << " " << c.visible;
    DoneTextDialog(dlg_);
  }
}

// 40 lines of 8 characters: textWidth 12, width 19, height 19, inner
// (31, 4)-(49, 22); text rows 4..19, the scroll bar in column 49.
TEST_F(TextDialogTest, KeysScrollTheLinesAndTheSlider) {
  Lines(40);
  struct Step {
    KeyCode key;
    int top;         // first line shown
    std::int64_t v;  // slider value
  };
  const Step steps[] = {
      {KeyDown, 2, 1},   {KeyUp, 1, 1},     {KeyUp, 1, 1},        {KeyPgDn, 17, 23},
      {KeyPgDn, 25, 40}, {KeyDown, 25, 40}, {KeyHome, 1, 1},      {KeyPgUp, 1, 1},
      {KeyEnd, 25, 40},  {KeyPgUp, 9, 1},   {CharKey(' '), 9, 1},
  };
  for (const Step& s : steps) {
    vs_.Key(s.key);
    vs_.Call([&, s] {
      EXPECT_EQ(TextRow(4), Numbered(s.top)) << s.key;
      EXPECT_EQ(TextRow(19), Numbered(s.top + 15)) << s.key;
      EXPECT_EQ(dlg_.scrollBar.VerticalBar().Value(), s.v) << s.key;
    });
  }
  vs_.Key(KeyEsc);
  vs_.Call([&] {});
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  EXPECT_EQ(dlg_.x, 31);
  EXPECT_EQ(dlg_.y, 4);
  EXPECT_EQ(dlg_.textLeft, 34);
  EXPECT_EQ(dlg_.textBottom, 19);
  EXPECT_EQ(vs_.Char(4, 49), 0x1E);  // the filled arrows
  EXPECT_EQ(vs_.Char(19, 49), 0x1F);
  EXPECT_EQ(vs_.Attr(4, 49), 0x30);
  EXPECT_EQ(vs_.Attr(10, 49), 0x13);
}

TEST_F(TextDialogTest, MouseOnTheScrollBar) {
  Lines(40);
  const struct {
    int row;
    int top;
  } clicks[] = {
      {19, 2},   // spot 12, the down arrow
      {4, 1},    // spot 10, the up arrow
      {18, 25},  // the last cell between the arrows: the bottom
      {5, 1},    // the first: the top
      {10, 3},   // pos := 39 * 6 / 13 = 18
  };
  for (const auto& c : clicks) {
    vs_.Click(c.row, 49);
    vs_.Call([&, c] { EXPECT_EQ(TextRow(4), Numbered(c.top)) << c.row; });
  }
  // A held button on the down arrow repeats the step.
  vs_.Press(19, 49);
  vs_.Hold(2000);
  vs_.Release(19, 49);
  vs_.Call([&] { EXPECT_GT(TextRow(4), Numbered(5)); });
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
}

TEST_F(TextDialogTest, CloseBoxEndsTheRunWith4) {
  Lines(40);
  vs_.Click(3, 33);  // "[ ]" two columns right of the corner at column 30
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  EXPECT_FALSE(MouseButtonDown());
}

TEST_F(TextDialogTest, DraggedWindowDrawsItsLinesAtTheNewPlace) {
  Lines(5);
  vs_.Drag(8, 40, 4, 30);  // the frame's top line is row 8
  vs_.Key(KeyDown);        // no scrolling with all lines shown; lines redrawn in place
  vs_.Call([&] {
    EXPECT_EQ(dlg_.textTop, dlg_.window.Top());
    EXPECT_EQ(dlg_.textLeft, dlg_.window.Left() + WindowMargin);
    EXPECT_EQ(TextRow(dlg_.textTop), Numbered(1));
    EXPECT_EQ(TextRow(dlg_.textBottom), Numbered(5));
  });
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  EXPECT_EQ(dlg_.window.Top(), 5);  // frame in row 4
}

TEST_F(TextDialogTest, F1OnlyWhenEnabledAndTheBindingStays) {
  Lines(3);
  vs_.Keys({KeyF1, KeyEsc});  // F1 is the toolkit's help here: the run goes on
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  DoneTextDialog(dlg_);

  Lines(3);
  EnableTextDialogF1(dlg_);
  vs_.Key(KeyF1);
  EXPECT_EQ(RunTextDialog(dlg_), CmdHelp);
  // The window stays between runs; the next run starts at the top again.
  EXPECT_TRUE(dlg_.window.IsShown());
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  DoneTextDialog(dlg_);

  Lines(3);  // not enabled, but the shared table still has F1 -> 246
  vs_.Key(KeyF1);
  EXPECT_EQ(RunTextDialog(dlg_), CmdHelp);
}

TEST_F(TextDialogTest, ButtonRules) {
  Lines(3);
  AddTextDialogButton("&Ja", false, 201, dlg_);
  AddTextDialogButton("&Nein", true, 202, dlg_);
  AddTextDialogButton("&Abbruch", true, 203, dlg_);
  AddTextDialogButton("&Vier", false, 204, dlg_);
  AddTextDialogButton("&Five", false, 205, dlg_);
  AddTextDialogButton("&Sechs", false, 206, dlg_);
  EXPECT_EQ(dlg_.buttonCount, 5);
  vs_.Key(KeyEnter);
  EXPECT_EQ(RunTextDialog(dlg_), 201);  // two marked: only the first button is default
  EXPECT_TRUE(dlg_.buttons[0].isDefault);
  EXPECT_FALSE(dlg_.buttons[1].isDefault);
  EXPECT_FALSE(dlg_.buttons[2].isDefault);
  EXPECT_EQ(dlg_.buttonWidth, 7);
  vs_.Key(AltKey('n'));
  EXPECT_EQ(RunTextDialog(dlg_), 202);
  DoneTextDialog(dlg_);

  Lines(3);
  AddTextDialogButton("&Ja", false, 201, dlg_);
  AddTextDialogButton("&Nein", false, 202, dlg_);
  vs_.Keys({KeyTab, KeyEnter});
  EXPECT_EQ(RunTextDialog(dlg_), 202);
  EXPECT_TRUE(dlg_.buttons[0].isDefault);  // none marked: the first
  DoneTextDialog(dlg_);

  Lines(3);
  AddTextDialogButton("&Ja", false, 201, dlg_);
  AddTextDialogButton("&Nein", true, 202, dlg_);
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  EXPECT_FALSE(dlg_.buttons[0].isDefault);  // one marked stays the default
  EXPECT_TRUE(dlg_.buttons[1].isDefault);
  EXPECT_EQ(dlg_.window.DefaultButton(), 1);
}

TEST_F(TextDialogTest, ButtonRowArithmetic) {
  // Lines of 30: textWidth 34, width 40, x 21, wx 39, wy 5.
  InitTextDialog(0, 0, 0, "", 0, dlg_);
  AddTextLine(std::string(30, 'x'), dlg_);
  AddTextLine("y", dlg_);
  AddTextLine("z", dlg_);
  AddTextDialogButton("&Ja", true, 201, dlg_);      // w 2
  AddTextDialogButton("&Nein", false, 202, dlg_);   // w 4
  AddTextDialogButton("&Hilfe", false, 203, dlg_);  // w 5
  SetTextDialogButtonGaps(3, 2, 1, dlg_);
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  // t = max(0, 2) + 1 + 2 + 3 = 8; max(8, 4) + 1 + 4 + 3 = 16; max(16, 5) = 16.
  const int first = (39 - 16) / 2 + 1 + 3;
  EXPECT_EQ(dlg_.window.Field(0)->Column(), first);
  EXPECT_EQ(dlg_.window.Field(1)->Column(), first + 2 + 1 + 3);
  EXPECT_EQ(dlg_.window.Field(2)->Column(), first + 6 + 4 + 1 + 3);
  EXPECT_EQ(dlg_.window.Field(2)->Width(), 5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dlg_.window.Field(i)->Row(), 5);
  EXPECT_EQ(dlg_.buttonDy, 0);
}

TEST_F(TextDialogTest, ButtonColumnArithmetic) {
  InitTextDialog(0, 0, 0, "", 1, dlg_);
  for (int i = 1; i <= 8; ++i) AddTextLine(Numbered(i), dlg_);
  AddTextDialogButton("&Ja", true, 201, dlg_);
  AddTextDialogButton("&Nein", false, 202, dlg_);
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  // height 8, width 6 + 12 + 4 + 3 = 25; t = 3 + 0 + 1 = 4; rows (7 - 4) / 2 + 1.
  EXPECT_EQ(dlg_.x2 - dlg_.x + 1, 25);
  EXPECT_EQ(dlg_.y2 - dlg_.y + 1, 8);
  EXPECT_EQ(dlg_.window.Field(0)->Row(), 2);
  EXPECT_EQ(dlg_.window.Field(1)->Row(), 5);
  EXPECT_EQ(dlg_.window.Field(0)->Column(), 20);
  EXPECT_EQ(dlg_.buttonDx, 0);
}

TEST_F(TextDialogTest, ColourKindsAndLineAttributes) {
  InitTextDialog(0, 0, 0, "Warnung", 0, dlg_);
  SetTextDialogKind(ColorKindRed, dlg_);
  AddTextLine("plain", dlg_);
  AddColouredLine("own", 0x1F, 0x0F, dlg_);
  AddColouredLine("lines", 255, 255, dlg_);
  AddColouredLineEx("mitte", true, 0x2E, 0x07, dlg_);
  vs_.Call([&] {
    const int title = static_cast<int>(vs_.Row(dlg_.y - 1).find("Warnung")) + 1;
    EXPECT_EQ(vs_.Attr(dlg_.y - 1, title), 0x4E);  // yellow on red
    EXPECT_EQ(vs_.Attr(dlg_.y, dlg_.textLeft), 0x4E);
    EXPECT_EQ(vs_.Attr(dlg_.y + 1, dlg_.textLeft), 0x1F);
    EXPECT_EQ(vs_.Attr(dlg_.y + 2, dlg_.textLeft), 0x4E);
    EXPECT_EQ(vs_.Attr(dlg_.y + 3, dlg_.textLeft), 0x2E);
    EXPECT_EQ(vs_.Attr(dlg_.y, dlg_.x), 0x4E);  // window pair 0
    vs_.Key(KeyEsc);
  });
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  EXPECT_EQ(dlg_.buttonColors.Byte(12), 0x40);
}

TEST(TextDialogMono, MonoAttributesByScreenKind) {
  VirtualScreen vs(25, false);
  InitSharedSettings();
  ResetDialogKeyTable();
  TextDialog dlg;
  InitTextDialog(0, 0, 0, "", 0, dlg);
  AddTextLine("plain", dlg);
  AddColouredLine("own", 0x1F, 0x0F, dlg);
  vs.Call([&] {
    EXPECT_EQ(vs.Attr(dlg.y, dlg.textLeft), 0x70);
    EXPECT_EQ(vs.Attr(dlg.y + 1, dlg.textLeft), 0x0F);
    vs.Key(KeyEsc);
  });
  EXPECT_EQ(RunTextDialog(dlg), CmdQuit);
  DoneTextDialog(dlg);
}

TEST_F(TextDialogTest, CentringCuttingAndNul) {
  InitTextDialog(0, 0, 0, std::string(90, 'T'), 0, dlg_);
  AddTextLine(std::string(70, 'a'), dlg_);  // cut to 65
  AddCentredLine(std::string(65, 'c'), dlg_);
  AddCentredLine("mitte", dlg_);
  AddTextLine(std::string("ab\0cd", 5), dlg_);
  EXPECT_EQ(dlg_.title.size(), 65u);
  vs_.Call([&] {
    EXPECT_EQ(vs_.Row(dlg_.y).substr(dlg_.textLeft + 1, 66), std::string(65, 'a') + " ");
    // A centred line as long as the longest starts like a plain one.
    EXPECT_EQ(vs_.Row(dlg_.y + 1).substr(dlg_.textLeft + 1, 65), std::string(65, 'c'));
    EXPECT_EQ(vs_.Row(dlg_.y + 2).substr(dlg_.textLeft - 1 + (69 - 5) / 2, 5), "mitte");
    EXPECT_EQ(vs_.Row(dlg_.y + 3).substr(dlg_.textLeft + 1, 5), "abcd ");
    vs_.Key(KeyEsc);
  });
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  EXPECT_EQ(dlg_.textWidth, 69);
}

TEST_F(TextDialogTest, TheMemoryReserveStopsTheLines) {
  InitTextDialog(0, 0, 0, "", 0, dlg_);
  SetMemoryFigures(100000, 100000);
  AddTextLine("eins", dlg_);
  AddTextLine("zwei", dlg_);
  SetMemoryFigures(10240, 10240);
  AddCentredLine("drei", dlg_);
  SetMemoryFigures(100000, 100000);
  AddTextLine("vier", dlg_);
  EXPECT_TRUE(dlg_.listFull);
  ASSERT_EQ(TextDialogLineCount(dlg_), 3);
  TextLine line;
  ASSERT_TRUE(GetRecord(3, &line, dlg_.lines));
  EXPECT_EQ(std::string(line.text.data(), line.length),
            Cp437("Kein Speicher für weitere Einträge!"));
  EXPECT_EQ(line.centred, 1);
  vs_.Call([&] {
    EXPECT_NE(vs_.Row(dlg_.y + 2).find(Cp437("Kein Speicher für weitere Einträge!")),
              std::string::npos);
    vs_.Key(KeyEsc);
  });
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
}

TEST_F(TextDialogTest, ZeroLinesStillGiveADialog) {
  InitTextDialog(0, 0, 0, "", 0, dlg_);
  vs_.Key(KeyEnter);
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  EXPECT_EQ(dlg_.visibleLines, 0);
  EXPECT_FALSE(dlg_.hasScrollBar);
}

TEST_F(TextDialogTest, KeysTypedAheadGoToLastKeyAndDoneRestoresTheScreen) {
  PutText("unten", 12, 38, 0x1F);
  Lines(3);
  input::PushKey(CharKey('q'));
  vs_.Key(KeyEsc);
  EXPECT_EQ(RunTextDialog(dlg_), CmdQuit);
  EXPECT_EQ(LastKey, CharKey('q'));
  DoneTextDialog(dlg_);
  EXPECT_EQ(vs_.Row(12).substr(37, 5), "unten");
  EXPECT_EQ(vs_.Attr(12, 38), 0x1F);
  EXPECT_EQ(vs_.Row(1), std::string(80, ' '));
}

// 16 lines shown, the button row and the frame: 21 rows. On fewer a box
// says so (once: a later run ends at once as well).
TEST(TextDialogSmallScreen, AWindowATallerTerminalWouldTakeGivesTheTooSmallBox) {
  VirtualScreen vs(12);
  InitSharedSettings();
  ResetDialogKeyTable();
  SetProgramTitle("VIEW");
  TextDialog dlg;
  InitTextDialog(0, 0, 0, "Hilfe", 0, dlg);
  for (int i = 1; i <= 20; ++i) AddTextLine(Numbered(i), dlg);
  vs.Call([&] {
    std::string screen;
    for (int r = 1; r <= 12; ++r) screen += vs.Row(r) + "\n";
    EXPECT_NE(screen.find("VIEW needs at least 80x21."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("DIALTEXT ERROR!"), std::string::npos);
  });
  vs.Key(KeyEnter);
  EXPECT_EQ(RunTextDialog(dlg), CmdError);
  EXPECT_EQ(RunTextDialog(dlg), CmdError);  // no box again: the script holds no key
  DoneTextDialog(dlg);
}

// Made tall enough while the box is up, the terminal shows the dialog after
// Ok, centred on its new height.
TEST(TextDialogSmallScreen, ATerminalGrownUnderTheBoxShowsTheDialogCentred) {
  VirtualScreen vs(12);
  InitSharedSettings();
  ResetDialogKeyTable();
  SetProgramTitle("VIEW");
  TextDialog dlg;
  InitTextDialog(0, 0, 0, "Hilfe", 0, dlg);
  for (int i = 1; i <= 20; ++i) AddTextLine(Numbered(i), dlg);
  vs.Call([&] { vs.ResizeTerminal(25, 80); });
  vs.Key(KeyEnter);
  vs.Call([] {});  // the box throws away what follows at once
  int top = 0;
  vs.Call([&] { top = dlg.y; });
  vs.Key(KeyEsc);
  EXPECT_EQ(RunTextDialog(dlg), CmdQuit);
  EXPECT_EQ(top, (25 - (16 + 3)) / 2 + 1);
  EXPECT_TRUE(vs.ScriptEmpty());
  DoneTextDialog(dlg);
}

// Wider than the screen: no height would do, so it is the module's own
// report on the plain text output.
TEST(TextDialogSmallScreen, AWindowThatCannotBeBuiltIsReported) {
  VirtualScreen vs(25);
  InitSharedSettings();
  ResetDialogKeyTable();
  TextDialog dlg;
  InitTextDialog(0, 0, 0, "Hilfe", 1, dlg);
  AddTextLine(PString(65, 'x'), dlg);
  AddTextDialogButton(PString(30, 'b'), true, 201, dlg);
  EXPECT_EQ(RunTextDialog(dlg), CmdError);  // no window to wait on
  EXPECT_EQ(vs.Row(1).substr(0, 15), "DIALTEXT ERROR!");
  EXPECT_EQ(vs.Row(2).substr(0, 14), "InitStatus : 1");
  EXPECT_EQ(vs.Row(3).substr(0, 14), "RawError   : 0");
  EXPECT_EQ(vs.Attr(5, 40), 15);
  EXPECT_EQ(RunTextDialog(dlg), CmdError);
  DoneTextDialog(dlg);
}

}  // namespace
