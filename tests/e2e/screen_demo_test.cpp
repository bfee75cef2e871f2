/*
 * Runs the demo program in a tmux session per test and checks its drawing, its decoding of input
 * and the state it leaves the terminal in. Each test waits for the frame's title before it sends
 * anything, so no key or signal arrives ahead of the program's first screen. Where the ending
 * matters, the test waits for the exit before it compares the code and the terminal modes.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e_suite.h"
#include "tmux_session.h"

namespace {

class ScreenDemo : public E2eSuite {
 protected:
  static std::string Demo(const std::string& args = "") {
    return Program("tests/e2e/screen_demo") + " " + args;
  }
};

void ExpectTerminalGivenBack(TmuxSession& s) {
  ExpectModesGivenBack(s, {"icanon", "echo", "isig", "iexten", "opost", "icrnl", "ixon"});
}

TEST_F(ScreenDemo, ShowsGlyphsAndColours) {
  TmuxSession s(Demo(), 80, 25, "COLORTERM=truecolor");
  ASSERT_TRUE(s.WaitFor("Screen demo"));
  std::string screen = s.Screen();
  EXPECT_NE(screen.find("╔══"), std::string::npos);
  EXPECT_NE(screen.find("░▒▓█ ■ ö ü ß · ☺ ◙"), std::string::npos);
  EXPECT_EQ(s.AlternateScreen(), 1);
  std::string attrs = s.ScreenWithAttributes();
  // The frame's attribute 0x1F has background 1 and the title's 0x1E foreground 14, which must
  // arrive as these 24-bit values.
  EXPECT_NE(attrs.find("48;2;0;0;170"), std::string::npos);     // blue background
  EXPECT_NE(attrs.find("38;2;255;255;85"), std::string::npos);  // yellow title
  s.Text("q");
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 0);
}

TEST_F(ScreenDemo, DecodesKeysAndClicks) {
  TmuxSession s(Demo());
  ASSERT_TRUE(s.WaitFor("Screen demo"));
  struct Case {
    const char* key;
    const char* shown;
  };
  // The high byte is the PC scan code, the low byte the character: Tab is 0F with 09, while F1 has
  // no character and ends in 00.
  for (const auto& c : {Case{"Tab", "Key 0F09"}, Case{"M-h", "Key 2300"}, Case{"C-k", "Key 250B"},
                        Case{"F1", "Key 3B00"}, Case{"C-Left", "Key 7300"},
                        Case{"BTab", "Key 0F00"}, Case{"PageDown", "Key 5100"}}) {
    s.Keys({c.key});
    EXPECT_TRUE(s.WaitFor(std::string("Last: ") + c.shown)) << c.key << "\n" << s.Screen();
  }
  s.Keys({"Escape"});
  EXPECT_TRUE(s.WaitFor("Last: Key 011B"));
  s.Click(6, 11);
  EXPECT_TRUE(s.WaitFor("Last: Key EF00 at 6,11")) << s.Screen();
  s.Text("q");
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
}

TEST_F(ScreenDemo, TakesTheWholeWidthOfAWideTerminal) {
  TmuxSession s(Demo(), 100, 30);
  ASSERT_TRUE(s.WaitFor("Screen demo"));
  // The corner is drawn at column 5, so exactly four spaces precede it even in 100 columns.
  EXPECT_NE(s.Screen().find("\n" + std::string(4, ' ') + "╔"), std::string::npos) << s.Screen();
  s.Click(7, 21);
  EXPECT_TRUE(s.WaitFor("Last: Key EF00 at 7,21")) << s.Screen();
  s.Text("q");
}

TEST_F(ScreenDemo, GivesTheTerminalBackAtTheEnd) {
  TmuxSession s(Demo("7"));
  ASSERT_TRUE(s.WaitFor("Screen demo"));
  s.Text("q");
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 7);
  EXPECT_TRUE(s.WaitFor("Demo ended.")) << s.AllText();
  // Only the visible screen is searched here, as the frame must be gone once the program has
  // ended.
  EXPECT_EQ(s.Screen().find("Screen demo"), std::string::npos);
  ExpectTerminalGivenBack(s);
}

TEST_F(ScreenDemo, GivesTheTerminalBackWhenKilled) {
  TmuxSession s(Demo());
  ASSERT_TRUE(s.WaitFor("Screen demo"));
  int pid = s.ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  // The shell around the program reports death by a signal as 128 plus its number, 143 here.
  EXPECT_EQ(code, 128 + SIGTERM);
  ExpectTerminalGivenBack(s);
}

}  // namespace
