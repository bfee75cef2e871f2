// End to end: VIEW on a file of LF lines in a real terminal (tmux, 80 x 25).
// It opens under the Unix rule (" LF " on the top frame line), pages by its
// lines, numbers its end and its search hits by them, and Ctrl-Q Ctrl-L
// switches to the DOS rule and back; the file is never written.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e_suite.h"
#include "tmux_session.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

std::string LfLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + " of the LF text\n";
  return s;
}

class ViewLineEndsE2e : public E2eSuite {
 protected:
  static std::string View(const std::string& file) {
    return Program("view/view") + " " + ShellQuote(file);
  }
};

TEST_F(ViewLineEndsE2e, AnLfFileReadsByItsLines) {
  const std::string data = LfLines(150) + "a needle in\r\nthe text\n" + LfLines(150);
  const std::string file = dir_.Write("lf.txt", data);
  TmuxSession s(View(file));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  std::string screen = s.Screen();
  EXPECT_NE(screen.find(" LF ╕"), std::string::npos) << screen;
  EXPECT_NE(screen.find("│line 1 of the LF text    "), std::string::npos) << screen;
  EXPECT_NE(screen.find("│line 2 of the LF text    "), std::string::npos);
  EXPECT_EQ(screen.find("◙"), std::string::npos) << "no LF shows";

  // A page: the bottom line (22 rows) becomes the top.
  s.Keys({"PageDown"});
  ASSERT_TRUE(s.WaitScreen("Line:   22 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│line 22 of the LF text"), std::string::npos);

  // The end: 302 lines and the empty one after the final LF, 303; the last
  // page shows them in its bottom rows.
  s.Keys({"C-PageDown"});
  ASSERT_TRUE(s.WaitScreen("Line:  282 ")) << s.Screen();
  screen = s.Screen();
  EXPECT_NE(screen.find("│line 150 of the LF text"), std::string::npos) << screen;
  EXPECT_NE(screen.find("│line 130 of the LF text"), std::string::npos);

  // A search from the top: the CR of "in CR LF" is not shown.
  s.Keys({"S"});
  ASSERT_TRUE(s.WaitScreen(" Text Search ")) << s.Screen();
  s.Text("needle");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Line:  151 ")) << s.Screen();
  screen = s.Screen();
  EXPECT_NE(screen.find("│a needle in    "), std::string::npos) << screen;
  EXPECT_NE(screen.find("│the text    "), std::string::npos);
  EXPECT_EQ(screen.find("♪"), std::string::npos);

  // The DOS rule: no CR before the needle, so the whole start of the file is
  // line 1, its LFs shown; the top goes there, " LF " goes.
  s.Keys({"C-q", "C-l"});
  ASSERT_TRUE(s.WaitScreenWithout(" LF ╕")) << s.Screen();
  ASSERT_TRUE(s.WaitScreen("Line:    1 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│line 1 of the LF text◙line 2 of"), std::string::npos) << s.Screen();
  s.Keys({"Down"});
  ASSERT_TRUE(s.WaitScreen("Line:    2 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│the text◙line 1 of the LF text◙"), std::string::npos) << s.Screen();
  // And back: DOS line 2 starts in Unix line 152.
  s.Keys({"C-q", "C-l"});
  ASSERT_TRUE(s.WaitScreen(" LF ╕")) << s.Screen();
  ASSERT_TRUE(s.WaitScreen("Line:  152 ")) << s.Screen();
  EXPECT_NE(s.Screen().find("│the text    "), std::string::npos) << s.Screen();

  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(TempDir::Read(file), data) << "never written";
}

}  // namespace
