// End to end: the screen is as wide as the terminal (tmux, 200 columns).
// VIEW's window and key bar span it and follow a resize, its dialogs stand
// centred on their 80 columns; LAUNCHER's desktop and status line span it,
// its menu of any script stands centred and takes a hot letter typed in any
// script.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e_suite.h"
#include "tmux_session.h"

namespace {

class WideTerminalE2e : public E2eSuite {};

std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The columns a line of box and Latin text takes (each character one).
std::size_t Columns(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

TEST_F(WideTerminalE2e, ViewSpansTheWidthAndItsDialogsStandCentred) {
  std::string text;
  for (int i = 1; i <= 60; ++i)
    text += "line " + std::to_string(i) + " " + std::string(180, 'x') + "END\n";
  const std::string file = dir_.Write("wide.txt", text);
  TmuxSession s(Program("view/view") + " " + ShellQuote(file), 200, 50);
  ASSERT_TRUE(s.WaitScreen("F1 Help")) << s.Screen();
  std::vector<std::string> lines = Lines(s.Screen());
  ASSERT_GE(lines.size(), 50u);
  // The frame from column 1 to 200, the text rows as wide, the key bar on
  // the last row.
  EXPECT_EQ(lines[0].rfind("╒", 0), 0u);
  EXPECT_EQ(Columns(lines[0]), 200u) << lines[0];
  EXPECT_NE(lines[0].find("╕"), std::string::npos);
  EXPECT_NE(lines[1].find("line 1 " + std::string(180, 'x') + "END"), std::string::npos);
  EXPECT_NE(lines[49].find("F1 Help"), std::string::npos);

  s.Keys({"F1"});  // the help dialog: its 80 columns centred, 60 to the right
  ASSERT_TRUE(s.WaitScreen("VIEW - Help")) << s.Screen();
  lines = Lines(s.Screen());
  bool centred = false;
  for (const std::string& line : lines) {
    const std::size_t at = line.find("VIEW - Textfile Viewer");
    if (at != std::string::npos) centred = Columns(line.substr(0, at)) > 60 + 10;
  }
  EXPECT_TRUE(centred) << s.Screen();
  s.Keys({"Escape"});
  // Closed once the shrinking has given back the rows under it.
  ASSERT_TRUE(s.WaitScreen("│line 25 " + std::string(180, 'x') + "END")) << s.Screen();

  s.Resize(120, 30);  // the window follows the width and the height
  ASSERT_TRUE(s.WaitScreen("│line 1 " + std::string(111, 'x') + "▲")) << s.Screen();
  lines = Lines(s.Screen());
  ASSERT_GE(lines.size(), 30u);
  EXPECT_EQ(Columns(lines[0]), 120u) << lines[0];
  EXPECT_NE(lines[29].find("F1 Help"), std::string::npos) << s.Screen();
  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 0);
}

// The hit list stands over the browser's text as the browser does: as wide
// as the screen, and following a resize.
TEST_F(WideTerminalE2e, TheHitListSpansTheWidthAndFollowsAResize) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string file = dir_.Write("hits.txt", text);
  TmuxSession s(Program("view/view") + " " + ShellQuote(file), 200, 50);
  ASSERT_TRUE(s.WaitScreen("F1 Help")) << s.Screen();
  s.Keys({"S"});
  ASSERT_TRUE(s.WaitScreen("ignore Case")) << s.Screen();
  s.Text("7");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Line:    7 ")) << s.Screen();
  s.Keys({"&"});
  ASSERT_TRUE(s.WaitScreen(" Lines with a hit: 6 ")) << s.Screen();
  std::vector<std::string> lines = Lines(s.Screen());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("╒", 0), 0u) << s.Screen();
  EXPECT_EQ(Columns(lines[0]), 200u) << lines[0];
  EXPECT_NE(lines[1].find("    7 line 7"), std::string::npos) << s.Screen();
  s.Resize(120, 30);
  ASSERT_TRUE(s.WaitScreen("═╕\n│    7 line 7")) << s.Screen();
  lines = Lines(s.Screen());
  EXPECT_EQ(Columns(lines[0]), 120u) << s.Screen();
  EXPECT_NE(lines[0].find(" Lines with a hit: 6 "), std::string::npos) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(s.WaitScreen("Line:    7 ")) << s.Screen();
}

TEST_F(WideTerminalE2e, LauncherSpansTheWidthWithAMenuOfAnyScript) {
  const std::string config = dir_.Write("WORLD.CFG",
                                        "Zażółć gęślą jaźń\n"
                                        "\"1\",\"&Łódź\",\"日本語 and after\"\n"
                                        "\"2\",\"&Καλημέρα\"\n"
                                        "\"3\",\"&Привет\"\n");
  TmuxSession s(Program("launcher/launcher") + " " + ShellQuote(config), 200, 30);
  ASSERT_TRUE(s.WaitScreen("Please choose:")) << s.Screen();
  const std::vector<std::string> lines = Lines(s.Screen());
  ASSERT_GE(lines.size(), 30u);
  // The desktop's pattern over the whole first row.
  EXPECT_EQ(Columns(lines[0]), 200u) << lines[0];
  EXPECT_EQ(lines[0].find(' '), std::string::npos) << lines[0];
  const std::string screen = s.Screen();
  for (const char* t :
       {" Zażółć gęślą jaźń ", "Łódź", "     日本語 and after", "Καλημέρα", "Привет"})
    EXPECT_NE(screen.find(t), std::string::npos) << t << "\n" << screen;
  // The menu's frame at column 14 of its 80, 60 columns further right.
  for (const std::string& line : lines) {
    if (const std::size_t at = line.find("╒"); at != std::string::npos) {
      EXPECT_EQ(Columns(line.substr(0, at)), 60u + 13u) << line;
    }
  }
  EXPECT_NE(lines[29].find("ESC Quit"), std::string::npos);
  s.Text("п");  // the hot letter of "&Привет", in the other case
  s.Keys({"Enter"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 3);
}

}  // namespace
