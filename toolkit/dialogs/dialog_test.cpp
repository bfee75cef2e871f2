#include "toolkit/dialogs/dialog.h"

#include <gtest/gtest.h>

#include "toolkit/terminal/presenter.h"
#include "toolkit/terminal/testing/virtual_screen.h"

namespace {

ColorSet Colours() {
  ColorSet c;
  for (auto& p : c.pairs) p = ColorPair{0x70, 0x70};
  c[1] = {0x4E, 0x0F};   // marked choice, focused
  c[2] = {0x7F, 0x70};   // frame
  c[7] = {0x7F, 0x70};   // prompt, focused
  c[9] = {0x1E, 0x07};   // entry, focused
  c[10] = {0x1F, 0x0F};  // entry
  c[11] = {0x30, 0x07};  // items
  c[17] = {0x7E, 0x70};  // hot letters
  c[22] = {0x3E, 0x0F};  // marked choice
  return c;
}

ButtonColorSet Buttons() {
  ButtonColorSet b;
  b[1] = {0x28, 0x07};
  b[2] = {0x2B, 0x07};
  b[3] = {0x2F, 0x0F};
  b[4] = {0x2E, 0x0F};
  b[5] = {0x78, 0x07};
  b[6] = {0x70, 0x70};
  return b;
}

// A dialog like the search dialog: inner 17..65 x 9..16.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDialogKeyTable();
    ASSERT_TRUE(CreateDialog(dlg_, Rect{17, 9, 65, 16}, Colours(), 0x000B, Buttons()));
    dlg_.AddHotSpot(SpotCode::Close, 0, 2, 0, 4);  // before the move spot: it wins there
    dlg_.AddTopLineSpot(SpotCode::Move);
  }
  // Row and column of a dialog cell on the screen.
  int R(int row) const { return 8 + row; }
  int C(int col) const { return 16 + col; }
  void AddSearchFields() {
    dlg_.AddEntryField("&Find", {.prompt = {2, 5}, .at = {2, 16}, .width = 30}, "X", 30, 0,
                       text_);  // 0
    dlg_.FieldDefaultsOn(FieldOption::DisplayOnly);
    dlg_.AddEntryField("", {.prompt = {3, 16}, .at = {3, 16}, .width = 10}, "X", 10, 0,
                       shown_);  // 1: display only
    dlg_.FieldDefaultsOff(FieldOption::DisplayOnly);
    dlg_.AddFlagGroup("&Options    ",
                      {.prompt = {4, 5}, .at = {4, 16}, .width = 30, .height = 2, .itemWidth = 30},
                      0);  // 2
    dlg_.AddFlag("ignore &Case", 1, 1, ignoreCase_);
    dlg_.AddFlag("&backwards  ", 2, 1, backwards_);
    dlg_.AddCommandButton("&Ok", 7, 15, 8, 0, 201, true);       // 3
    dlg_.AddCommandButton("C&ancel", 7, 26, 8, 0, 202, false);  // 4
  }
  VirtualScreen vs_;
  Dialog dlg_;
  PString text_, shown_ = "12.03.99";
  bool ignoreCase_ = true, backwards_ = false;
};

TEST_F(DialogTest, TabOrderSkipsDisplayOnlyFieldsAndWraps) {
  AddSearchFields();
  std::vector<int> seen;
  auto note = [&] { seen.push_back(dlg_.CurrentField()); };
  vs_.Call(note);
  for (int i = 0; i < 4; ++i) {
    vs_.Key(KeyTab);
    vs_.Call(note);
  }
  vs_.Key(KeyShiftTab);
  vs_.Call(note);
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 3, 4, 0, 4}));
  EXPECT_EQ(dlg_.LastCommand(), CmdQuit);
}

TEST_F(DialogTest, EnterPressesTheFocusedOrTheDefaultButton) {
  AddSearchFields();
  vs_.Key(KeyEnter);  // in the entry field: the default button
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), 201);
  vs_.Keys({KeyTab, KeyTab, KeyTab, KeyEnter});  // on Cancel
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), 202);
  vs_.Keys({KeyShiftTab, KeySpace});  // Space presses a button too
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), 201);
}

TEST_F(DialogTest, AQuestionOfButtonsStartsOnItsDefaultButton) {
  dlg_.AddCommandButton(" &Overwrite ", 5, 3, 11, 0, 201, false);
  dlg_.AddCommandButton(" Over&lay ", 5, 17, 9, 0, 203, true);
  dlg_.AddCommandButton(" &Cancel ", 5, 29, 8, 0, 202, false);
  vs_.Key(KeyEnter);
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), 203);
  vs_.Keys({KeyShiftTab, KeyEnter});  // the focus stays where the user leaves it
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), 201);
}

// Only the default button shows the focus, from the first draw on: also when
// the dialog is drawn before its run (as the text dialogs are) and when the
// program focuses the first button before the run.
TEST_F(DialogTest, AQuestionOfButtonsIsDrawnFocusedOnlyOnItsDefaultButton) {
  enum class Start { Run, DrawThenRun, DrawThenFocusFirst };
  for (Start start : {Start::Run, Start::DrawThenRun, Start::DrawThenFocusFirst}) {
    SCOPED_TRACE(static_cast<int>(start));
    ASSERT_TRUE(CreateDialog(dlg_, Rect{17, 9, 65, 16}, Colours(), 0x000B, Buttons()));
    dlg_.AddCommandButton(" &Overwrite ", 5, 3, 11, 0, 201, false);
    dlg_.AddCommandButton(" Over&lay ", 5, 17, 9, 0, 203, true);
    dlg_.AddCommandButton(" &Cancel ", 5, 29, 8, 0, 202, false);
    const std::uint8_t focused = Buttons()[3].colour;
    auto faces = [&] {
      return std::vector<std::uint8_t>{vs_.Attr(R(5), C(3)), vs_.Attr(R(5), C(17)),
                                       vs_.Attr(R(5), C(29))};
    };
    std::vector<std::uint8_t> drawn, run;
    if (start != Start::Run) {
      dlg_.DrawWindow();
      drawn = faces();
    }
    if (start == Start::DrawThenFocusFirst) dlg_.SetCurrentField(0);
    vs_.Call([&] { run = faces(); });
    vs_.Key(KeyEsc);
    dlg_.RunWindow();
    const std::vector<std::uint8_t> onDefault{Buttons()[1].colour, focused, Buttons()[1].colour};
    const std::vector<std::uint8_t> onFirst{focused, Buttons()[2].colour, Buttons()[1].colour};
    if (start != Start::Run) {
      EXPECT_EQ(drawn, onDefault);
    }
    EXPECT_EQ(run, start == Start::DrawThenFocusFirst ? onFirst : onDefault);
    dlg_.DisposeWindow();
  }
}

TEST_F(DialogTest, WithoutADefaultButtonEnterEndsWithAccept) {
  dlg_.AddEntryField("", {.prompt = {1, 1}, .at = {1, 1}, .width = 10}, "X", 10, 0, text_);
  dlg_.AddCommandButton("&Yes", 3, 1, 8, 0, 201, false);
  vs_.Key(KeyEnter);
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), CmdAccept);
}

TEST_F(DialogTest, HotKeys) {
  AddSearchFields();
  vs_.Key(AltKey('a'));  // Alt with a button's letter presses it anywhere
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), 202);

  dlg_.SetCurrentField(0);
  vs_.Type("ao");        // letters go into an entry field
  vs_.Key(AltKey('b'));  // a flag's letter toggles it
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
  EXPECT_EQ(text_, "ao");
  EXPECT_TRUE(backwards_);
  EXPECT_EQ(dlg_.CurrentField(), 2);

  vs_.Type("c");         // the letter alone while a group has the focus
  vs_.Key(AltKey('f'));  // a prompt's letter focuses its field
  vs_.Call([&] { EXPECT_EQ(dlg_.CurrentField(), 0); });
  vs_.Key(KeyTab);
  vs_.Key(KeyTab);
  vs_.Type("a");  // on a button: another button's letter
  dlg_.RunWindow();
  EXPECT_FALSE(ignoreCase_);
  EXPECT_EQ(dlg_.LastCommand(), 202);
}

TEST_F(DialogTest, CommandsFromTwoHundredAndQuitEndTheRun) {
  AddSearchFields();
  BindKey(dlg_.Commands(), 203, 1, KeyF1);
  vs_.Key(KeyF1);
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), 203);
  vs_.Key(KeyCtrlBreak);
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), CmdQuit);
  vs_.Click(12, 50, VirtualScreen::Right);
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), CmdQuit);
}

TEST_F(DialogTest, ChoiceGroupsMarkWrapAndFollowTheByte) {
  std::uint8_t sel = 0;
  dlg_.AddChoiceGroup(
      "&Sort:", {.prompt = {2, 12}, .at = {3, 12}, .width = 17, .height = 3, .itemWidth = 17}, 0,
      sel);
  dlg_.AddChoice(" by &Name", 1, 1, 1);
  dlg_.AddChoice(" by S&ize", 2, 1, 2);
  dlg_.AddChoice(" by &Time", 3, 1, 3);
  dlg_.AddCommandButton("&Ok", 7, 3, 8, 0, 201, true);
  std::vector<int> seen;
  auto note = [&] { seen.push_back(sel); };
  vs_.Call(note);  // a byte matching no choice marks the first
  for (KeyCode k : {KeyDown, KeyDown, KeyDown, KeyUp, KeyLeft, KeyRight}) {
    vs_.Key(k);
    vs_.Call(note);
  }
  vs_.Type("t");
  vs_.Call(note);
  vs_.Click(R(4), C(14));  // " by S&ize"
  vs_.Call(note);
  vs_.Key(KeyEnter);
  dlg_.RunWindow();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 3, 2, 3, 3, 2}));
  EXPECT_EQ(dlg_.LastCommand(), 201);
  // The marked choice in pair 1 over the item width, the others in pair 11.
  dlg_.SetCurrentField(0);
  EXPECT_EQ(vs_.Attr(R(4), C(12)), 0x4E);
  EXPECT_EQ(vs_.Attr(R(4), C(28)), 0x4E);
  EXPECT_EQ(vs_.Attr(R(3), C(12)), 0x30);
  EXPECT_EQ(vs_.Attr(R(3), C(16)), 0x3E);  // the hot letter N: its own foreground
  dlg_.SetCurrentField(1);
  EXPECT_EQ(vs_.Attr(R(4), C(12)), 0x3E);  // marked, group not focused
}

TEST_F(DialogTest, ChoicesMayStandBelowTheGroup) {
  std::uint8_t sel = 3;
  dlg_.AddChoiceGroup("&Please choose:", {.prompt = {2, 3}, .at = {4, 7}, .width = 27, .height = 2},
                      0, sel);
  dlg_.AddChoice("&Alpha", 1, 1, 1);
  dlg_.AddChoice("&Beta", 2, 1, 2);
  dlg_.AddChoice("&Gamma", 4, 1, 3);
  dlg_.AddCommandButton("   &Start   ", 7, 10, 15, 0, 201, true);
  vs_.Call([&] { EXPECT_EQ(sel, 3); });  // a preset byte that matches stays
  vs_.Click(R(7), C(8));                 // the third choice, below the group's height
  vs_.Key(KeyDown);
  vs_.Key(KeyEnter);
  dlg_.RunWindow();
  EXPECT_EQ(sel, 1);
  EXPECT_EQ(dlg_.LastCommand(), 201);
  EXPECT_EQ(vs_.Row(R(7)).substr(C(7) - 1, 5), "Gamma");
}

TEST_F(DialogTest, CheckBoxesToggle) {
  AddSearchFields();
  dlg_.SetCurrentField(2);
  vs_.Key(KeySpace);                  // ignore Case off
  vs_.Keys({KeyDown, CharKey('+')});  // backwards on
  vs_.Keys({KeyDown, KeySpace});      // wraps to the first: on again
  vs_.Click(R(5), C(20));             // backwards off
  vs_.Call([&] {
    EXPECT_EQ(vs_.Row(R(4)).substr(C(16) - 1, 15), "[X] ignore Case");
    EXPECT_EQ(vs_.Row(R(5)).substr(C(16) - 1, 15), "[ ] backwards  ");
  });
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
  EXPECT_TRUE(ignoreCase_);
  EXPECT_FALSE(backwards_);
}

// Without an item width a flag spans its box and its text, and no more; Up
// wraps from the first flag to the last.
TEST_F(DialogTest, CheckBoxesWithoutItemWidthSpanBoxAndText) {
  bool one = false, two = false;
  dlg_.AddFlagGroup("", {.at = {2, 10}, .width = 30, .height = 2}, 0);
  dlg_.AddFlag("&one", 1, 1, one);
  dlg_.AddFlag("&two", 2, 1, two);
  vs_.Key(KeyUp);          // the last flag
  vs_.Key(KeySpace);       // two on
  vs_.Click(R(2), C(16));  // "[ ] one": its last letter; one on
  vs_.Click(R(2), C(17));  // past it: nothing
  vs_.Call([&] { EXPECT_EQ(vs_.Row(R(2)).substr(C(10) - 1, 8), "[X] one "); });
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
  EXPECT_TRUE(one);
  EXPECT_TRUE(two);
}

struct EditCase {
  const char* name;
  const char* start;
  std::vector<KeyCode> keys;
  const char* typed;  // typed after the keys
  const char* result;
};

class EntryEditing : public DialogTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EntryEditing, EditsInPlace) {
  const EditCase& c = GetParam();
  text_ = c.start;
  dlg_.AddEntryField("", {.prompt = {1, 1}, .at = {1, 1}, .width = 20}, "X", 12, 0, text_);
  EntryField::SetInsertMode(true);
  for (KeyCode k : c.keys) vs_.Key(k);
  vs_.Type(c.typed);
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
  EXPECT_EQ(text_, c.result) << c.name;
  EntryField::SetInsertMode(true);
}

const KeyCode ctrlY = CtrlKey('Y'), ctrlT = CtrlKey('T'), ctrlR = CtrlKey('R');
INSTANTIATE_TEST_SUITE_P(
    Commands, EntryEditing,
    ::testing::Values(
        EditCase{"typing appends", "ab", {}, "cd", "abcd"},
        EditCase{"blank and plus", "a", {}, " b+c", "a b+c"},
        EditCase{"left and insert", "ac", {KeyLeft}, "b", "abc"},
        EditCase{"home", "bc", {KeyHome}, "a", "abc"},
        EditCase{"end", "ab", {KeyHome, KeyEnd}, "c", "abc"},
        EditCase{"word left", "one two", {KeyCtrlLeft}, "x", "one xtwo"},
        EditCase{"word right", "one two", {KeyHome, KeyCtrlRight}, "x", "one xtwo"},
        EditCase{"backspace", "abc", {KeyBackspace}, "", "ab"},
        EditCase{"backspace at start", "abc", {KeyHome, KeyBackspace}, "", "abc"},
        EditCase{"delete", "abc", {KeyHome, KeyDel}, "", "bc"},
        EditCase{"delete at end", "abc", {KeyDel}, "", "abc"},
        EditCase{"delete line", "abc", {ctrlY}, "z", "z"},
        EditCase{"delete word", "one two", {KeyHome, ctrlT}, "", "two"},
        EditCase{"delete blanks", "a   b", {KeyHome, KeyRight, ctrlT}, "", "ab"},
        EditCase{"delete to end", "abcdef", {KeyHome, KeyRight, KeyRight, KeyCtrlEnd}, "", "ab"},
        EditCase{"delete to start", "abcdef", {KeyLeft, KeyCtrlHome}, "", "f"},
        EditCase{"overwrite", "abc", {KeyHome, KeyIns}, "xy", "xyc"},
        EditCase{"overwrite past the end", "ab", {KeyLeft, KeyIns}, "xyz", "axyz"},
        EditCase{"restore", "abc", {KeyBackspace, KeyBackspace, ctrlR}, "", "abc"},
        EditCase{"full", "abcdefghij", {}, "klmn", "abcdefghijkl"},
        EditCase{"literal control character", "a", {CtrlKey('P'), CtrlKey('A')}, "", "a\x01"},
        EditCase{"CP437 letter", "M", {0x0081}, "ller", "M\x81ller"}),
    [](const ::testing::TestParamInfo<EditCase>& p) {
      std::string n = p.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(DialogTest, ALongTextScrollsInItsField) {
  text_ = "abcdefgh";
  dlg_.AddEntryField("", {.prompt = {1, 1}, .at = {1, 1}, .width = 5}, "X", 20, 0, text_);
  dlg_.AddCommandButton("&Ok", 3, 1, 8, 0, 201, true);
  vs_.Call([&] {
    EXPECT_EQ(vs_.Row(R(1)).substr(C(1) - 1, 5), "efgh ");  // the cursor after the text
    EXPECT_EQ(vs_.Attr(R(1), C(1)), 0x1E);
  });
  vs_.Key(KeyHome);
  vs_.Call([&] { EXPECT_EQ(vs_.Row(R(1)).substr(C(1) - 1, 5), "abcde"); });
  vs_.Key(KeyTab);
  vs_.Call([&] {
    EXPECT_EQ(vs_.Row(R(1)).substr(C(1) - 1, 5), "abcde");
    EXPECT_EQ(vs_.Attr(R(1), C(1)), 0x1F);  // not focused
  });
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
}

TEST_F(DialogTest, AFieldTakesTheLengthItIsGivenPastTwoHundredFiftyFive) {
  dlg_.AddEntryField("", {.prompt = {1, 1}, .at = {1, 1}, .width = 20}, "X", 300, 0, text_);
  dlg_.AddCommandButton("&Ok", 3, 1, 8, 0, 201, true);
  vs_.Type(std::string(310, 'n'));
  vs_.Key(KeyEnter);
  dlg_.RunWindow();
  EXPECT_EQ(text_, std::string(300, 'n'));  // full at its length: the rest is refused
}

TEST_F(DialogTest, ReplaceOnTypeAndTrimTrailing) {
  PString a = "old", b = "keep ";
  dlg_.FieldDefaultsOn(FieldOption::ReplaceOnType | FieldOption::TrimTrailing);
  dlg_.AddEntryField("", {.prompt = {1, 1}, .at = {1, 1}, .width = 10}, "X", 10, 0, a);
  dlg_.FieldDefaultsOff(FieldOption::ReplaceOnType | FieldOption::TrimTrailing);
  dlg_.AddEntryField("", {.prompt = {2, 1}, .at = {2, 1}, .width = 10}, "X", 10, 0, b);
  vs_.Type("new ");  // the first character replaces the fresh text
  vs_.Key(KeyTab);
  vs_.Type("x");  // inserted at the end
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
  EXPECT_EQ(a, "new");  // trailing blank dropped when left
  EXPECT_EQ(b, "keep x");
  EXPECT_EQ(dlg_.Field(0)->Options(), FieldOption::ReplaceOnType | FieldOption::TrimTrailing);
  EXPECT_EQ(dlg_.Field(1)->Options(), 0u);
}

TEST_F(DialogTest, FieldsAndButtonsAreDrawnInTheirColours) {
  AddSearchFields();
  text_ = "abc";
  dlg_.DrawWindow();
  // "&Find": the prompt of the focused field with its hot letter.
  EXPECT_EQ(vs_.Row(R(2)).substr(C(5) - 1, 4), "Find");
  EXPECT_EQ(vs_.Attr(R(2), C(5)), 0x7E);
  EXPECT_EQ(vs_.Attr(R(2), C(6)), 0x7F);
  EXPECT_EQ(vs_.Row(R(2)).substr(C(16) - 1, 4), "abc ");
  // The display-only field in the text colour.
  EXPECT_EQ(vs_.Row(R(3)).substr(C(16) - 1, 10), "12.03.99  ");
  EXPECT_EQ(vs_.Attr(R(3), C(16)), 0x70);
  // "&Ok", the default button: face of 8, caption centred, shadow.
  EXPECT_EQ(vs_.Row(R(7)).substr(C(15) - 1, 9), "   Ok   \xDC");
  EXPECT_EQ(vs_.Attr(R(7), C(15)), 0x2B);
  EXPECT_EQ(vs_.Attr(R(7), C(18)), 0x2E);
  EXPECT_EQ(vs_.Attr(R(7), C(19)), 0x2B);
  EXPECT_EQ(vs_.Attr(R(7), C(23)), 0x70);
  EXPECT_EQ(vs_.Row(R(8)).substr(C(16) - 1, 8), std::string(8, '\xDF'));
  EXPECT_EQ(vs_.Attr(R(7), C(26)), 0x28);  // C&ancel: a normal button
  dlg_.SetCurrentField(4);
  EXPECT_EQ(vs_.Attr(R(7), C(26)), 0x2F);  // focused
}

// On a monochrome screen every hot letter is visible and stands out from
// its text: prompts, flags and choices, focused or not, marked or not.
TEST(MonoDialog, HotLettersAreVisibleInEveryState) {
  VirtualScreen vs(25, false);
  ResetDialogKeyTable();
  ColorSet c = Colours();
  c[8] = {0x70, 0x07};  // prompt: normal, as the library's dialogs have it
  Dialog dlg;
  ASSERT_TRUE(CreateDialog(dlg, Rect{17, 9, 65, 16}, c, 0x000B, Buttons()));
  PString name;
  bool ignoreCase = true, backwards = false;
  std::uint8_t colour = 0;
  dlg.AddEntryField("&Name", {.prompt = {1, 2}, .at = {1, 12}, .width = 20}, "X", 20, 0, name);
  dlg.AddFlagGroup("O&ptions",
                   {.prompt = {2, 2}, .at = {2, 12}, .width = 20, .height = 2, .itemWidth = 16}, 0);
  dlg.AddFlag("&ignore case", 1, 1, ignoreCase);
  dlg.AddFlag("&backwards", 2, 1, backwards);
  dlg.AddChoiceGroup("Co&lour",
                     {.prompt = {4, 2}, .at = {4, 12}, .width = 20, .height = 2, .itemWidth = 10},
                     0, colour);
  dlg.AddChoice("&Red", 1, 1, 1);
  dlg.AddChoice("&Green", 2, 1, 2);
  auto at = [&](int row, int col) { return vs.Attr(8 + row, 16 + col); };
  const struct {
    const char* what;
    int row, column;  // the hot letter's cell in the dialog
    std::uint8_t text, hot;
  } firstDraw[] = {
      {"focused prompt", 1, 2, 0x70, 0x0F},
      {"prompt", 2, 3, 0x07, 0x01},
      {"flag", 2, 16, 0x07, 0x01},
      {"marked choice", 4, 12, 0x0F, 0x09},
      {"unmarked choice", 5, 12, 0x07, 0x01},
  };
  vs.Call([&] {
    for (const auto& f : firstDraw) {
      SCOPED_TRACE(f.what);
      EXPECT_EQ(at(f.row, f.column), f.hot);
      EXPECT_EQ(at(f.row, f.column + 1), f.text);
    }
  });
  vs.Key(KeyTab);  // the flags: the current one is bold
  vs.Call([&] {
    EXPECT_EQ(at(2, 16), 0x09);
    EXPECT_EQ(at(2, 17), 0x0F);
    EXPECT_EQ(at(2, 3), 0x0F);  // its prompt, now focused (reverse)
  });
  vs.Key(KeyEsc);
  dlg.RunWindow();
}

TEST(MonoDialog, AHotLetterAlwaysShowsAndDiffersFromItsText) {
  const struct {
    std::uint8_t text, hot;
  } looks[] = {{0x07, 0x01}, {0x0F, 0x09}, {0x01, 0x09}, {0x09, 0x01},
               {0x70, 0x0F}, {0x7F, 0x09}, {0xF0, 0x0F}, {0x00, 0x0F}};
  for (const auto& l : looks) EXPECT_EQ(MonoHotAttribute(l.text), l.hot) << int{l.text};
  auto invisible = [](std::uint8_t a) { return (a & 0x07) == 0 && (a & 0x70) == 0; };
  for (int m = 0; m < 256; ++m) {
    const auto text = static_cast<std::uint8_t>(m);
    const std::uint8_t hot = MonoHotAttribute(text);
    EXPECT_FALSE(invisible(hot)) << m;
    if (!invisible(text)) {
      EXPECT_NE(AttributeSgr(hot, ColorDepth::Mono, false),
                AttributeSgr(text, ColorDepth::Mono, false))
          << m;
    }
  }
}

TEST_F(DialogTest, MouseOnButtonsFieldsAndTheFrame) {
  AddSearchFields();
  vs_.Click(R(7), C(30));  // Cancel
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), 202);
  vs_.Click(R(3), C(18));  // a display-only field: nothing
  vs_.Click(R(1), C(40));  // an empty place: nothing
  vs_.Click(R(2), C(6));   // a prompt focuses its field
  vs_.Call([&] { EXPECT_EQ(dlg_.CurrentField(), 0); });
  vs_.Click(8, 18);  // the close box ends the run
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), CmdMouseSelect);
  EXPECT_EQ(dlg_.HotSpotAtMouse(), SpotCode::Close);
  vs_.Click(3, 3);  // outside the window
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), CmdMouseSelect);
  EXPECT_EQ(dlg_.HotSpotAtMouse(), 0);
}

TEST_F(DialogTest, DraggingEndsTheRunAndTheDrawHookRedrawsTheText) {
  AddSearchFields();
  int drawn = 0;
  dlg_.SetDrawHook([&](Dialog& d) {
    ++drawn;
    d.PutInner("static", 1, 2, 0x70);
  });
  dlg_.SetMoveLimits(Rect{1, 2, 80, 25});
  vs_.Drag(8, 40, 4, 30);
  dlg_.RunWindow();
  EXPECT_EQ(dlg_.LastCommand(), CmdMouseSelect);
  EXPECT_EQ(dlg_.HotSpotAtMouse(), SpotCode::Move);
  EXPECT_EQ(dlg_.Inner(), (Rect{7, 5, 55, 12}));
  EXPECT_GT(drawn, 1);
  EXPECT_EQ(vs_.Row(5).substr(7, 6), "static");
  EXPECT_EQ(vs_.Char(4, 6), 0xD5);
}

TEST_F(DialogTest, TheCursorStandsInTheFocusedEntryField) {
  text_ = "abc";
  dlg_.AddEntryField("", {.prompt = {2, 3}, .at = {2, 5}, .width = 10}, "X", 10, 0, text_);
  dlg_.AddCommandButton("&Ok", 4, 3, 8, 0, 201, true);
  // The terminal's cursor goes to the editing position and is shown.
  auto endsWith = [&](std::string_view tail) {
    const std::string& out = vs_.Output();
    return out.size() >= tail.size() &&
           out.compare(out.size() - tail.size(), tail.size(), tail) == 0;
  };
  vs_.Call([&] { EXPECT_TRUE(endsWith("\x1b[10;24H\x1b[?25h")) << vs_.Output(); });
  vs_.Key(KeyLeft);
  vs_.Call([&] { EXPECT_TRUE(endsWith("\x1b[10;23H")); });
  vs_.Key(KeyTab);
  vs_.Call([&] { EXPECT_TRUE(endsWith("\x1b[?25l")); });
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
}

// A UTF-8 entry field takes any script typed, edits by whole characters
// (clusters) and counts its columns as shown.
struct Utf8EditCase {
  const char* name;
  const char* start;
  std::vector<KeyCode> keys;
  const char* typed;  // terminal bytes, through the decoder
  const char* result;
};

class Utf8EntryEditing : public DialogTest, public ::testing::WithParamInterface<Utf8EditCase> {};

TEST_P(Utf8EntryEditing, EditsByCharacters) {
  const Utf8EditCase& c = GetParam();
  text_ = c.start;
  dlg_.FieldDefaultsOn(FieldOption::Utf8Text);
  dlg_.AddEntryField("", {.prompt = {1, 1}, .at = {1, 1}, .width = 20}, "X", 8, 0, text_);
  EntryField::SetInsertMode(true);
  for (KeyCode k : c.keys) vs_.Key(k);
  vs_.Bytes(c.typed);
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
  EXPECT_EQ(text_, c.result) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Utf8EntryEditing,
    ::testing::Values(Utf8EditCase{"polish typed", "", {}, "gęślą", "gęślą"},
                      Utf8EditCase{"greek and cyrillic", "", {}, "λόγος ж", "λόγος ж"},
                      Utf8EditCase{"cp437 letters are characters", "", {0x0081}, "ber", "über"},
                      Utf8EditCase{"left over a two-byte letter", "gęś", {KeyLeft}, "x", "gęxś"},
                      Utf8EditCase{"backspace a cluster", "ae\u0301", {KeyBackspace}, "", "a"},
                      Utf8EditCase{"delete a wide character", "日本", {KeyHome, KeyDel}, "", "本"},
                      Utf8EditCase{"overwrite a character", "łódź", {KeyHome, KeyIns}, "Ł", "Łódź"},
                      Utf8EditCase{"full counts characters", "ąćęłńóśź", {}, "ż", "ąćęłńóśź"},
                      Utf8EditCase{
                          "a mark joins when full", "ąćęłńóśe", {}, "\u0301", "ąćęłńóśe\u0301"}),
    [](const ::testing::TestParamInfo<Utf8EditCase>& p) {
      std::string n = p.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(DialogTest, AUtf8FieldShowsItsCharactersAndPlacesTheCursorByColumns) {
  text_ = "日本語abc";
  dlg_.FieldDefaultsOn(FieldOption::Utf8Text);
  dlg_.AddEntryField("", {.prompt = {1, 1}, .at = {1, 1}, .width = 5}, "X", 20, 0, text_);
  dlg_.AddCommandButton("&Ok", 3, 1, 8, 0, 201, true);
  // The cursor after the text, in the field's five columns: "語abc" and the
  // cursor would take six, so the field starts after "語".
  vs_.Call([&] { EXPECT_NE(vs_.RowUtf8(R(1)).find("│abc  "), std::string::npos); });
  vs_.Key(KeyHome);
  vs_.Call([&] {
    // A wide character the field's edge would cut shows a placeholder.
    EXPECT_NE(vs_.RowUtf8(R(1)).find("│日本\u2666"), std::string::npos) << vs_.RowUtf8(R(1));
    const std::string& out = vs_.Output();
    EXPECT_NE(out.rfind("\x1b[" + std::to_string(R(1)) + ";" + std::to_string(C(1)) + "H"),
              std::string::npos);
  });
  vs_.Key(KeyRight);
  vs_.Call([&] {
    int row = 0, column = 0;
    ASSERT_TRUE(dlg_.Field(0)->CursorAt(row, column));
    EXPECT_EQ(column, 3);  // after one wide character
  });
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
}

TEST_F(DialogTest, ACp437FieldRefusesACharacterCp437Lacks) {
  text_ = "a";
  dlg_.AddEntryField("", {.prompt = {1, 1}, .at = {1, 1}, .width = 10}, "X", 10, 0, text_);
  vs_.Bytes("ęb\xc3\xa4");
  vs_.Key(KeyEsc);
  dlg_.RunWindow();
  EXPECT_EQ(text_, "ab\x84");
}

}  // namespace
