#include "lib/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/colors.h"
#include "lib/too_small.h"
#include "toolkit/terminal/input.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/testing/virtual_screen.h"
#include "toolkit/windows/key_table.h"

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedSettings();
    ResetDialogKeyTable();
  }
  // Runs the box; `look` is called while it waits for the first input.
  void Show(const PString& l1, const PString& l2, const PString& l3, const PString& l4,
            std::uint8_t kind, const std::function<void()>& look) {
    vs_.Call(look);
    MessageBox(l1, l2, l3, l4, kind);
  }
  VirtualScreen vs_;
};

// Two lines of 30 and 20 characters: width 34, inner (23, 9)-(57, 14).
TEST_F(MessageBoxTest, LayoutOfTwoLines) {
  const PString l1(30, 'a'), l2(20, 'b');
  Show(l1, l2, "", "", ColorKindRed, [&] {
    EXPECT_EQ(vs_.Char(8, 22), 0xD5);
    EXPECT_EQ(vs_.Char(15, 58), 0xBE);
    EXPECT_EQ(vs_.Row(9).substr(22, 35), std::string(35, ' '));
    EXPECT_EQ(vs_.Row(10).substr(22, 35), "  " + l1 + "   ");  // window column 3
    EXPECT_EQ(vs_.Row(11).substr(22, 35), std::string(7, ' ') + l2 + std::string(8, ' '));
    EXPECT_EQ(vs_.Row(12).substr(22, 35), std::string(35, ' '));
    // "&Ok" from window column 14 of row 5, eight columns wide, with its shadow.
    EXPECT_EQ(vs_.Row(13).substr(35, 9), "   Ok   \xDC");
    EXPECT_EQ(vs_.Row(14).substr(36, 8), std::string(8, '\xDF'));
    EXPECT_EQ(vs_.Char(16, 24), ' ');  // the shadow row below the frame
    EXPECT_EQ(vs_.Row(8).substr(23, 3), "[\xFE]");
    vs_.Key(KeyEnter);
  });
  EXPECT_TRUE(vs_.ScriptEmpty());
  EXPECT_EQ(vs_.Row(10), std::string(80, ' '));  // the screen came back
  EXPECT_EQ(vs_.Attr(16, 24), 0x07);
}

TEST_F(MessageBoxTest, RedBoxColours) {
  Show("Fehler", "", "", "", ColorKindRed, [&] {
    EXPECT_EQ(vs_.Attr(10, 40), 0x4E);  // yellow on red
    EXPECT_EQ(vs_.Attr(9, 34), 0x4F);   // the frame white on red
    EXPECT_EQ(vs_.Attr(10, 34), 0x4F);
    EXPECT_EQ(vs_.Attr(12, 44), 0x40);  // the button's shadow black on the background
    EXPECT_EQ(vs_.Attr(13, 40), 0x40);
    vs_.Key(KeyEsc);
  });
}

TEST(MessageBoxMono, MonochromeUsesTheMonoBytes) {
  VirtualScreen vs(25, false);
  ResetDialogKeyTable();
  vs.Call([&] {
    EXPECT_EQ(vs.Attr(10, 40), 0x0F);
    EXPECT_EQ(vs.Attr(9, 34), 0x0F);
    vs.Key(KeyEnter);
  });
  MessageBox("Fehler", "", "", "", ColorKindRed);
  EXPECT_TRUE(vs.ScriptEmpty());
}

TEST_F(MessageBoxTest, LinesStandByPositionTheHeightByCount) {
  // Line 2 empty and line 3 set: n = 2, inner rows 9..14, line 3 in row 4.
  Show("eins", "", "drei", "", ColorKindGreen, [&] {
    EXPECT_EQ(vs_.Row(10).substr(37, 4), "eins");
    EXPECT_EQ(vs_.Char(11, 35), 0xB3);
    EXPECT_EQ(vs_.Row(11).substr(35, 9), std::string(9, ' '));
    EXPECT_EQ(vs_.Row(12).substr(37, 4), "drei");
    EXPECT_NE(vs_.Row(13).find("Ok"), std::string::npos);  // row n + 3 = 5
    EXPECT_EQ(vs_.Char(15, 35), 0xD4);
    vs_.Key(KeyEnter);
  });
}

TEST_F(MessageBoxTest, LongLinesAreCutTo60) {
  const PString longLine = std::string(60, 'x') + std::string(10, 'y');
  Show(longLine, "", "", "", ColorKindRed, [&] {
    // width 64: inner columns 8..72, the line from window column 3.
    EXPECT_EQ(vs_.Char(8, 7), 0xD5);
    EXPECT_EQ(vs_.Char(8, 73), 0xB8);
    EXPECT_EQ(vs_.Row(10).substr(9, 61), std::string(60, 'x') + " ");
    vs_.Key(KeyEnter);
  });
}

TEST(MessageBoxClosing, WaysToCloseIt) {
  const struct {
    const char* name;
    std::function<void(VirtualScreen&)> act;
  } cases[] = {
      {"Enter", [](VirtualScreen& vs) { vs.Key(KeyEnter); }},
      {"Esc", [](VirtualScreen& vs) { vs.Key(KeyEsc); }},
      {"hot key", [](VirtualScreen& vs) { vs.Key(CharKey('o')); }},
      {"Alt hot key", [](VirtualScreen& vs) { vs.Key(AltKey('o')); }},
      {"right button", [](VirtualScreen& vs) { vs.Click(5, 5, VirtualScreen::Right); }},
      {"click on Ok", [](VirtualScreen& vs) { vs.Click(12, 40); }},
      {"close box", [](VirtualScreen& vs) { vs.Click(8, 37); }},
  };
  for (const auto& c : cases) {
    VirtualScreen vs;
    ResetDialogKeyTable();
    // Keys and clicks that do not close it come first: they are passed over.
    vs.Keys({KeyF1, KeyTab, CharKey('z'), KeyDown});
    vs.Click(20, 5);  // outside the box
    bool stillOpen = false;
    vs.Call([&] { stillOpen = vs.Row(10).substr(36, 7) == "Hinweis"; });
    c.act(vs);
    MessageBox("Hinweis", "", "", "", ColorKindGreen);
    EXPECT_TRUE(stillOpen) << c.name;
    EXPECT_EQ(vs.Row(10), std::string(80, ' ')) << c.name;
    EXPECT_FALSE(MouseButtonDown()) << c.name;
  }
}

TEST_F(MessageBoxTest, KeysTypedAheadAreThrownAwayIntoLastKey) {
  input::PushKey(KeyEnter);  // typed before the box opened
  vs_.Key(KeyEsc);
  MessageBox("Hinweis", "", "", "", ColorKindRed);
  EXPECT_EQ(LastKey, KeyEnter);
  EXPECT_TRUE(vs_.ScriptEmpty());
  EXPECT_FALSE(KeyReady());
}

TEST_F(MessageBoxTest, EscClosesItAlsoAfterATextDialogRebound) {
  DialogKeyTable().Bind(255, 1, KeyEsc);  // as a text dialog leaves it
  vs_.Key(KeyEsc);
  MessageBox("Hinweis", "", "", "", ColorKindRed);
  EXPECT_TRUE(vs_.ScriptEmpty());
}

TEST(MessageBoxTiny, ABoxThatCannotOpenReturnsAtOnce) {
  VirtualScreen tiny(4);
  ResetDialogKeyTable();
  input::PushKey(KeyEnter);
  MessageBox("eins", "zwei", "drei", "vier", ColorKindRed);  // would throw if it waited
  EXPECT_FALSE(KeyReady());
  EXPECT_EQ(tiny.Row(2), std::string(80, ' '));
}

// Four lines need 10 rows (the box stands in the middle): on fewer the box
// leaves the notice, so the program does not end in silence.
TEST(MessageBoxTiny, AScreenTooShortForTheBoxLeavesTheNotice) {
  EXPECT_EQ(MessageBoxRows(4), 10);
  EXPECT_EQ(MessageBoxRows(1), 10);
  {
    VirtualScreen tiny(9);
    ResetDialogKeyTable();
    SetProgramTitle("VIEW");
    MessageBox("eins", "zwei", "drei", "vier", ColorKindRed);
    EXPECT_EQ(TakeTooSmallNotice(), "the terminal is too small (80x9); VIEW needs at least 80x10");
  }
  VirtualScreen enough(10);
  ResetDialogKeyTable();
  enough.Key(KeyEnter);
  MessageBox("eins", "zwei", "drei", "vier", ColorKindRed);
  EXPECT_TRUE(enough.ScriptEmpty());  // it waited for the key
  EXPECT_EQ(TakeTooSmallNotice(), "");
}

}  // namespace
