/*
 * Runs the text-search dialog on a virtual screen and checks what it shows, returns and leaves in
 * its arguments. The tests queue keys, clicks and calls first and then start the dialog, which
 * works through that script as it asks for input, so a queued call sees the dialog while it is
 * open. The option flags are globals that outlive a dialog, so the fixture resets them before each
 * test.
 */
#include "view/search_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/colors.h"
#include "lib/too_small.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

class SearchDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
    SetSearchDefaults();
  }
  bool Run() { return SearchDialog(text_, options_); }
  std::string Screen() const {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += vs_.RowUtf8(r) + "\n";
    return s;
  }
  VirtualScreen vs_;
  PString text_;
  PString options_;
};

// Inner area (17, 9)-(65, 16): fields at inner row r on screen row 8 + r,
// inner column c on screen column 16 + c.
TEST_F(SearchDialogTest, LookOfTheDialog) {
  vs_.Call([&] {
    EXPECT_EQ(vs_.Char(8, 16), 0xD5) << Screen();
    EXPECT_EQ(vs_.Char(17, 66), 0xBE);
    EXPECT_NE(vs_.Row(8).find(" Text Search "), std::string::npos);
    // Label column 5 is screen column 21, index 20 in the row string, which counts from 0; the
    // check boxes at inner column 16 come to index 31.
    EXPECT_EQ(vs_.Row(10).substr(20, 4), "Find");
    EXPECT_EQ(vs_.Row(12).substr(20, 7), "Options");
    EXPECT_EQ(vs_.Row(12).substr(31, 15), "[X] ignore Case");
    EXPECT_EQ(vs_.Row(13).substr(31, 15), "[ ] backwards  ");
    EXPECT_NE(vs_.Row(15).find("Ok"), std::string::npos);
    EXPECT_NE(vs_.Row(15).find("Cancel"), std::string::npos);
    ColorSet c;
    GetColorSet(c);
    EXPECT_EQ(vs_.Attr(10, 32), c.Attr(9)) << "entry field with the focus";
  });
  vs_.Key(KeyEsc);
  EXPECT_FALSE(Run());
}

TEST_F(SearchDialogTest, TextAndDefaultOptions) {
  vs_.Type("needle");
  vs_.Key(KeyEnter);
  EXPECT_TRUE(Run());
  EXPECT_EQ(text_, "needle");
  EXPECT_EQ(options_, "GU");
}

TEST_F(SearchDialogTest, TypingReplacesThePresetText) {
  text_ = "old text";
  vs_.Type("new");
  vs_.Key(KeyEnter);
  EXPECT_TRUE(Run());
  EXPECT_EQ(text_, "new");
}

TEST_F(SearchDialogTest, CheckBoxesChangeTheFlagsForTheNextDialog) {
  text_ = "x";
  // Tab goes from the text to the check boxes, Space clears the first, Down and Space tick the
  // second. With ignore case off, U is left out of the letters.
  vs_.Keys({KeyTab, KeySpace, KeyDown, KeySpace, KeyEnter});
  EXPECT_TRUE(Run());
  EXPECT_FALSE(SearchIgnoreCase);
  EXPECT_TRUE(SearchBackwards);
  EXPECT_EQ(options_, "GB");

  vs_.Call([&] {
    EXPECT_EQ(vs_.Row(12).substr(31, 15), "[ ] ignore Case");
    EXPECT_EQ(vs_.Row(13).substr(31, 15), "[X] backwards  ");
  });
  vs_.Key(KeyEnter);
  EXPECT_TRUE(Run());
  EXPECT_EQ(options_, "GB");
  EXPECT_TRUE(SearchFromTop);
}

TEST_F(SearchDialogTest, EmptyTextIsRefusedAndTheFieldTakenAgain) {
  vs_.Key(KeyEnter);
  vs_.Call([&] {
    EXPECT_NE(Screen().find("Field «Looking for» can't be empty!"), std::string::npos) << Screen();
    EXPECT_NE(Screen().find("Please reenter!"), std::string::npos);
  });
  vs_.Key(KeyEnter);  // closes the box
  vs_.Call([] {});    // a pause: the box throws away keys typed ahead
  vs_.Type("abc");
  vs_.Key(KeyEnter);
  EXPECT_TRUE(Run());
  EXPECT_EQ(text_, "abc");
}

TEST_F(SearchDialogTest, EscAndCancelClearTheText) {
  text_ = "keep";
  vs_.Type("typed");
  vs_.Key(KeyEsc);
  EXPECT_FALSE(Run());
  EXPECT_EQ(text_, "");

  text_ = "keep";
  // The hot letter of "&Cancel" reaches the same branch as Esc, which empties the text.
  vs_.Key(AltKey('C'));
  EXPECT_FALSE(Run());
  EXPECT_EQ(text_, "");
}

TEST_F(SearchDialogTest, CloseBoxAndF1) {
  text_ = "keep";
  vs_.Key(KeyF1);  // nothing
  vs_.Call([&] { EXPECT_NE(vs_.Row(8).find(" Text Search "), std::string::npos); });
  vs_.Click(8, 18);  // the close box "[■]" two columns right of the corner
  EXPECT_FALSE(Run());
  // The close box ends the loop without clearing the text, unlike Esc and Cancel.
  EXPECT_EQ(text_, "keep");
  EXPECT_EQ(vs_.Row(8).find(" Text Search "), std::string::npos) << "the dialog is gone";
}

TEST(SearchDialogSmallScreen, WindowThatDoesNotFitGivesTheTooSmallBox) {
  // Twelve rows are too few: the inner area ends at row 16 and its frame at 17, the height the box
  // names. The dialog gives up before it opens a window.
  VirtualScreen vs(12);
  InitSharedSettings();
  ResetDialogKeyTable();
  SetProgramTitle("VIEW");
  bool seen = false;
  vs.Call([&] {
    for (int r = 1; r <= 12; ++r)
      if (vs.RowUtf8(r).find("VIEW needs at least 80x17.") != std::string::npos) seen = true;
  });
  vs.Key(KeyEnter);
  PString text = "x", options;
  EXPECT_FALSE(SearchDialog(text, options));
  EXPECT_TRUE(seen);
}

}  // namespace
