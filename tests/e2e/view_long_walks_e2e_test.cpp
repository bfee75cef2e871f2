// End to end: VIEW on files long enough that its long walks go on every
// core and read ahead, in a real terminal (tmux, 80 x 25): the end of a file
// of 96 MiB with the number of its last lines, a search numbered by its
// line, and a line of 64 MiB shown, switched to hex and back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "e2e_suite.h"
#include "tmux_session.h"
#include "toolkit/host/testing/temp_dir.h"

namespace {

// The walks of these tests take seconds under the sanitizers.
constexpr int LongMs = 20000;

// Lines of 32 bytes: "line 00000001 of the long walk" and CR LF.
std::string NumberedLines(int from, int to) {
  std::string s;
  s.reserve(static_cast<std::size_t>(to - from + 1) * 32);
  char line[40];
  for (int i = from; i <= to; ++i) {
    std::snprintf(line, sizeof line, "line %08d of the long walk\r\n", i);
    s += line;
  }
  return s;
}

class ViewLongWalksE2e : public E2eSuite {
 protected:
  static std::string View(const std::string& file) {
    return Program("view/view") + " " + ShellQuote(file);
  }
  static void Quit(TmuxSession& s) {
    s.Keys({"Escape"});
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
    EXPECT_EQ(code, 0);
  }
};

TEST_F(ViewLongWalksE2e, TheEndAndASearchOfALargeFileAreNumberedByItsLines) {
  // 3,145,728 lines, the needle's line in place of line 2,000,000.
  const int lines = 3 * 1024 * 1024, needle = 2'000'000;
  const std::string file =
      dir_.Write("large.txt", NumberedLines(1, needle - 1) + "a needle in the large file\r\n" +
                                  NumberedLines(needle + 1, lines));
  TmuxSession s(View(file));
  ASSERT_TRUE(s.WaitScreen("Line:    1 ", LongMs)) << s.Screen();

  // The count is the lines and the empty one after the final CR LF; the
  // last page (22 rows) shows the last 21 lines.
  s.Keys({"C-PageDown"});
  ASSERT_TRUE(s.WaitScreen("Line: " + std::to_string(lines + 1 - 21) + " ", LongMs)) << s.Screen();
  EXPECT_NE(s.Screen().find("│line 03145728 of the long walk"), std::string::npos) << s.Screen();

  s.Keys({"S"});
  ASSERT_TRUE(s.WaitScreen(" Text Search ", LongMs)) << s.Screen();
  s.Text("needle");
  s.Keys({"Enter"});
  ASSERT_TRUE(s.WaitScreen("Line: " + std::to_string(needle) + " ", LongMs)) << s.Screen();
  EXPECT_NE(s.Screen().find("│a needle in the large file"), std::string::npos) << s.Screen();
  EXPECT_NE(s.Screen().find("│line 02000001 of the long walk"), std::string::npos);
  Quit(s);
}

TEST_F(ViewLongWalksE2e, ALineOf64MegabytesShowsAndSwitchesToHexAndBack) {
  const std::string file =
      dir_.Write("line.txt", "first\r\n" + std::string(64 << 20, 'x') + "\r\nlast\r\n");
  TmuxSession s(View(file));
  ASSERT_TRUE(s.WaitScreen("│last", LongMs)) << s.Screen();
  EXPECT_NE(s.Screen().find("│first"), std::string::npos) << s.Screen();
  EXPECT_NE(s.Screen().find("│xxxxxxxx"), std::string::npos) << s.Screen();

  s.Keys({"M-h"});
  ASSERT_TRUE(s.WaitScreen("│0000000   66 69 72 73 74", LongMs)) << s.Screen();
  // The last page: its rows are the last bytes, the top row that of LastPos.
  s.Keys({"C-PageDown"});
  ASSERT_TRUE(s.WaitScreen("│4000000   ", LongMs)) << s.Screen();
  s.Keys({"M-h"});
  ASSERT_TRUE(s.WaitScreen("│last", LongMs)) << s.Screen();
  EXPECT_NE(s.Screen().find("Line:    2 "), std::string::npos) << s.Screen();
  Quit(s);
}

}  // namespace
