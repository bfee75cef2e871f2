// End to end: VIEW and LAUNCHER in a terminal that changes size, and in one
// too small for their windows (tmux).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_suite.h"
#include "tmux_session.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Polls the visible screen until the condition holds; false at the deadline.
bool WaitUntil(TmuxSession& s, const std::function<bool(const std::vector<std::string>&)>& ok,
               int timeoutMs = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    if (ok(SplitLines(s.Screen()))) return true;
    ::usleep(20000);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

bool RowHas(const std::vector<std::string>& rows, int row, const std::string& text) {
  return row >= 1 && row <= static_cast<int>(rows.size()) &&
         rows[static_cast<std::size_t>(row - 1)].find(text) != std::string::npos;
}

class ResizeE2e : public E2eSuite {
 protected:
  void SetUp() override {
    E2eSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::ofstream text(Path("lines.txt"), std::ios::binary);
    for (int i = 1; i <= 100; ++i) text << "line " << i << "\r\n";
    std::ofstream menu(Path("MENU.CFG"), std::ios::binary);
    menu << "Resized menu\r\n\"1\",\"&First\",\"the first entry\"\r\n\"2\",\"&Second\"\r\n";
  }
  // A program of the build, run in the test's directory, its standard
  // error into err.txt.
  std::string Run(const std::string& program, const std::string& args) const {
    return InDir(Program(program) + " " + args + " 2>err.txt");
  }
  std::string StandardError() const { return ReadFile(Path("err.txt")); }
};

// Taller and shorter while a file is shown: the key bar is on the new last
// row, the frame's bottom line right above it, the text fills the rows.
TEST_F(ResizeE2e, ViewFollowsTheTerminalTallerAndShorter) {
  TmuxSession s(Run("view/view", "lines.txt"));
  ASSERT_TRUE(s.WaitFor("F1 Help"));
  for (int rows : {35, 12, 25}) {
    SCOPED_TRACE(rows);
    s.Resize(80, rows);
    const std::string last = "line " + std::to_string(rows - 3);
    EXPECT_TRUE(WaitUntil(s, [&](const std::vector<std::string>& r) {
      return RowHas(r, rows, "F1 Help") && RowHas(r, rows - 1, "Line:    1") &&
             RowHas(r, rows - 2, last) && RowHas(r, 2, "line 1");
    })) << s.Screen();
  }
  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(StandardError(), "");
}

TEST_F(ResizeE2e, LauncherFollowsTheTerminal) {
  TmuxSession s(Run("launcher/launcher", "MENU.CFG"));
  ASSERT_TRUE(s.WaitFor("ESC Quit"));
  for (int rows : {32, 20}) {
    SCOPED_TRACE(rows);
    s.Resize(80, rows);
    EXPECT_TRUE(WaitUntil(s, [&](const std::vector<std::string>& r) {
      return RowHas(r, rows, "ESC Quit") && RowHas(r, rows - 1, "\u2592\u2592\u2592") &&
             RowHas(r, 9, "Please choose:");
    })) << s.Screen();
  }
  s.Keys({"Down", "Enter"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 2);
}

// Shorter than the open menu: the status line stays whole on the last row,
// the menu is cut above it, and it still works.
TEST_F(ResizeE2e, AShorterTerminalKeepsTheStatusLineWholeUnderTheMenu) {
  TmuxSession s(Run("launcher/launcher", "MENU.CFG"));
  ASSERT_TRUE(s.WaitFor("ESC Quit"));
  s.Resize(80, 12);
  const std::string status = " ESC Quit    Cursor Selection    TAB next Button/Field";
  EXPECT_TRUE(WaitUntil(s, [&](const std::vector<std::string>& r) {
    return r.size() == 12 && r[11].find(status) == 0 &&
           r[11].find_first_not_of(' ', status.size()) == std::string::npos &&
           RowHas(r, 11, "First");
  })) << s.Screen();
  s.Keys({"Down"});
  EXPECT_TRUE(WaitUntil(s, [&](const std::vector<std::string>& r) {
    return r.size() == 12 && r[11].find(status) == 0 &&
           r[11].find_first_not_of(' ', status.size()) == std::string::npos;
  })) << s.Screen();
  s.Keys({"Enter"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(code, 2);
}

TEST_F(ResizeE2e, TooSmallForADialogABoxSaysSo) {
  TmuxSession s(Run("view/view", "lines.txt"), 80, 12);
  ASSERT_TRUE(s.WaitFor("F1 Help"));
  s.Keys({"F1"});
  ASSERT_TRUE(s.WaitFor("The terminal is too small (80x12).")) << s.Screen();
  EXPECT_TRUE(s.WaitFor("VIEW needs at least 80x21."));
  s.Keys({"Enter"});
  ASSERT_TRUE(WaitUntil(s, [](const std::vector<std::string>& r) {
    return RowHas(r, 12, "F1 Help") && std::none_of(r.begin(), r.end(), [](const std::string& row) {
             return row.find("too small") != std::string::npos;
           });
  })) << s.Screen();
  s.Resize(80, 25);
  // F1 only once the new layout is drawn: before it, the key would meet the
  // short screen and its box again.
  ASSERT_TRUE(WaitUntil(s, [](const std::vector<std::string>& r) {
    return RowHas(r, 25, "F1 Help");
  })) << s.Screen();
  s.Keys({"F1"});
  EXPECT_TRUE(s.WaitFor("VIEW - Help")) << s.Screen();
  s.Keys({"Escape"});
  ASSERT_TRUE(WaitUntil(s, [](const std::vector<std::string>& r) {
    return !r.empty() && r[1].find("VIEW - Help") == std::string::npos && RowHas(r, 25, "F1 Help");
  }));
  s.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(s.WaitExit(code));
  EXPECT_EQ(StandardError(), "");
}

// Made large enough while the too-small box is up, the terminal shows after
// Ok what the box stood for: VIEW's file dialog, LAUNCHER's menu.
TEST_F(ResizeE2e, GrownUnderTheTooSmallBoxTheProgramGoesOnAfterOk) {
  const struct {
    const char* program;
    const char* args;
    const char* after;  // on screen once Ok was pressed
    std::vector<std::string> keys;
    int code;
  } cases[] = {
      {"view/view", "", " View File ", {"Escape"}, 0},
      {"launcher/launcher", "MENU.CFG", "Please choose:", {"Down", "Enter"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    TmuxSession s(Run(c.program, c.args), 80, 16);
    ASSERT_TRUE(s.WaitScreen("The terminal is too small (80x16).")) << s.Screen();
    s.Resize(80, 25);
    ASSERT_TRUE(WaitUntil(s, [](const std::vector<std::string>& r) { return r.size() == 25; }));
    s.Keys({"Enter"});
    ASSERT_TRUE(s.WaitScreen(c.after)) << s.Screen();
    for (const std::string& k : c.keys) s.Keys({k});
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code)) << s.Screen();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(StandardError(), "");
  }
}

// Where not even the box fits: one line on standard error once the
// terminal is given back.
TEST_F(ResizeE2e, TooSmallForTheBoxALineOnStandardError) {
  const struct {
    const char* program;
    const char* args;
    int columns, rows;
    std::string line;
  } cases[] = {
      {"view/view", "lines.txt", 80, 3,
       "view: the terminal is too small (80x3); VIEW needs at least 80x4\n"},
      {"launcher/launcher", "MENU.CFG", 10, 5,
       "launcher: cannot show the menu of MENU.CFG: the terminal is too small (10x5); "
       "LAUNCHER needs at least 80x18\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    TmuxSession s(Run(c.program, c.args), c.columns, c.rows);
    int code = -1;
    ASSERT_TRUE(s.WaitExit(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(StandardError(), c.line);
  }
}

}  // namespace
