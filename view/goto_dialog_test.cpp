#include "view/goto_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/colors.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

class GotoDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
  }
  std::string Screen() const {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += vs_.RowUtf8(r) + "\n";
    return s;
  }
  VirtualScreen vs_;
};

// Inner area (17, 9)-(65, 15): inner row r on screen row 8 + r, inner
// column c on screen column 16 + c.
TEST_F(GotoDialogTest, LookAndThePresetThatTypingReplaces) {
  vs_.Call([&] {
    EXPECT_EQ(vs_.Char(8, 16), 0xD5) << Screen();
    EXPECT_EQ(vs_.Char(16, 66), 0xBE);
    EXPECT_NE(vs_.Row(8).find(" Go to Line "), std::string::npos);
    EXPECT_EQ(vs_.Row(10).substr(20, 4), "Line");
    EXPECT_EQ(vs_.Row(10).substr(31, 4), "123 ");
    EXPECT_EQ(vs_.Row(12).substr(20, 43), "a Line, N% of the File or @Offset ($ = hex)");
    EXPECT_NE(vs_.Row(14).find("Ok"), std::string::npos);
    EXPECT_NE(vs_.Row(14).find("Cancel"), std::string::npos);
  });
  vs_.Type("50%");
  vs_.Key(KeyEnter);
  PString answer = "123";
  EXPECT_TRUE(GotoDialog(answer));
  EXPECT_EQ(answer, "50%");
  EXPECT_TRUE(vs_.ScriptEmpty());
}

// Opened by ":" and a key: that key stands in the field, and what follows
// goes on after it, typed ahead or not.
TEST_F(GotoDialogTest, TheStartTypedAlreadyGoesOn) {
  vs_.Type("00");
  vs_.Key(KeyEnter);
  PString answer = "7";
  EXPECT_TRUE(GotoDialog(answer, "5"));
  EXPECT_EQ(answer, "500");
}

TEST_F(GotoDialogTest, EscCancelAndTheCloseBoxGiveFalse) {
  const struct {
    const char* name;
    std::function<void(VirtualScreen&)> act;
  } cases[] = {
      {"Esc", [](VirtualScreen& vs) { vs.Key(KeyEsc); }},
      {"Cancel",
       [](VirtualScreen& vs) {
         vs.Keys({KeyTab, KeyTab, KeyEnter});
       }},
      {"close box", [](VirtualScreen& vs) { vs.Click(8, 19); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vs_.Type("42");
    c.act(vs_);
    PString answer = "1";
    EXPECT_FALSE(GotoDialog(answer));
    EXPECT_TRUE(vs_.ScriptEmpty());
  }
}

// The answer holds what a 64-bit position needs in hexadecimal, no more.
TEST_F(GotoDialogTest, TheAnswerIsTwentyCharactersLong) {
  vs_.Type("@$" + std::string(30, 'F'));
  vs_.Key(KeyEnter);
  PString answer;
  EXPECT_TRUE(GotoDialog(answer));
  EXPECT_EQ(answer, "@$" + std::string(18, 'F'));
}

}  // namespace
