// End to end: the dialog demo in a real terminal (tmux): keys and clicks
// reach the fields, the dialog closes with Ok, Esc and its close box, and the
// terminal is given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_suite.h"
#include "sgr_cells.h"
#include "tmux_session.h"

namespace {

class DialogDemoE2e : public E2eSuite {
 protected:
  static std::string Demo() { return Program("tests/toolkit_demo/dialog_demo"); }
};

TEST_F(DialogDemoE2e, FieldsTakeKeysAndOkReportsThem) {
  TmuxSession s(Demo());
  ASSERT_TRUE(s.WaitFor("Dialog demo"));
  const std::string screen = s.Screen();
  EXPECT_NE(screen.find("╒═[■]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[X] ignore case"), std::string::npos);
  s.Text("Grace");
  s.Keys({"Tab", "Down", "Space"});  // backwards ticked
  ASSERT_TRUE(s.WaitFor("[X] backwards")) << s.Screen();
  s.Keys({"M-l", "Up"});  // the colour group by its prompt letter; Up wraps to Blue
  s.Keys({"Enter"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 3);
  EXPECT_NE(s.AllText().find("dialog demo: ok name=Grace case=1 back=1 colour=3"),
            std::string::npos)
      << s.AllText();
  EXPECT_EQ(s.AlternateScreen(), 0);
}

TEST_F(DialogDemoE2e, ClicksOnFieldsAndTheCloseBox) {
  TmuxSession s(Demo());
  ASSERT_TRUE(s.WaitFor("Dialog demo"));
  s.Click(11, 24);  // "ignore case": unticked
  ASSERT_TRUE(s.WaitFor("[ ] ignore case")) << s.Screen();
  s.Click(5, 13);  // the close box
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 0);
  EXPECT_NE(s.AllText().find("dialog demo: cancelled"), std::string::npos);
}

TEST_F(DialogDemoE2e, HelpWindowAndEsc) {
  TmuxSession s(Demo());
  ASSERT_TRUE(s.WaitFor("Dialog demo"));
  s.Keys({"F1"});
  ASSERT_TRUE(s.WaitFor("Any key closes this window.")) << s.Screen();
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitFor("Every kind of field"));
  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 0);
}

// A monochrome terminal: every prompt, check box and choice shows its hot
// letter, underlined in normal text and bold in the reverse prompt of the
// focused field.
TEST_F(DialogDemoE2e, MonochromeHotLettersShow) {
  TmuxSession s(Demo(), 80, 25, "NO_COLOR=1");
  ASSERT_TRUE(s.WaitFor("Dialog demo"));
  const std::vector<SgrRow> rows = SgrRows(s.ScreenWithAttributes());
  const struct {
    const char* text;  // as shown
    int hot;           // the hot letter's place in it
    bool underline, bold;
  } looks[] = {{"Name", 0, false, true},        {"Options", 1, true, false},
               {"ignore case", 0, true, false}, {"backwards", 0, true, false},
               {"Colour", 2, true, false},      {"Green", 0, true, false},
               {"Blue", 2, true, false}};
  for (const auto& l : looks) {
    SCOPED_TRACE(l.text);
    int row = 0, col = -1;
    while (row < static_cast<int>(rows.size()) && (col = FindText(rows[row], l.text)) < 0) ++row;
    ASSERT_GE(col, 0) << s.Screen();
    const SgrCell& hot = rows[row][col + l.hot];
    EXPECT_EQ(hot.underline, l.underline);
    EXPECT_EQ(hot.bold, l.bold);
    EXPECT_FALSE(hot.reverse);
  }
  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
}

}  // namespace
