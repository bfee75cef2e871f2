// End to end: the dialog demo in a real terminal (tmux): keys and clicks
// reach the fields, the dialog closes with Ok, Esc and its close box, and the
// terminal is given back.
#include <gtest/gtest.h>

#include <string>

#include "tmux_session.h"

namespace {

class DialogDemoE2e : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  static std::string Demo() { return ShellQuote(ProgramPath("tests/toolkit_demo/dialog_demo")); }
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

}  // namespace
